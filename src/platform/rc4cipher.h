#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The RC4 stream cipher over bytes. Enciphering and deciphering are the same
// operation: the data combined with the key stream. Each cipher's key stream
// starts at its beginning and runs on across calls of crypt.
class RC4Cipher
{
public:
    // A key of more than 256 bytes uses its first 256; an empty key counts as
    // the single byte 0, so every key gives a cipher.
    explicit RC4Cipher(const QByteArray &key);

    // The data combined with the next bytes of the key stream.
    QByteArray crypt(const QByteArray &data);

private:
    std::array<std::uint8_t, 256> m_state{};
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
};
