/*
 * The RC4 key schedule fills the state in the constructor, and crypt draws key-stream bytes from
 * it. Because m_state, m_i and m_j persist between calls, cutting data into pieces gives the same
 * output as one call.
 */
#include "rc4cipher.h"

#include <numeric>
#include <utility>

RC4Cipher::RC4Cipher(const QByteArray &key)
{
    const QByteArray used = key.isEmpty() ? QByteArray(1, '\0') : key.left(256);
    std::iota(m_state.begin(), m_state.end(), std::uint8_t(0));
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        // The uint8_t casts keep every index modulo 256.
        j = std::uint8_t(j + m_state[i] + std::uint8_t(used.at(i % used.size())));
        std::swap(m_state[i], m_state[j]);
    }
}

QByteArray RC4Cipher::crypt(const QByteArray &data)
{
    // The result has the data's length, and every byte is written in the loop.
    QByteArray result(data.size(), Qt::Uninitialized);
    for (qsizetype n = 0; n < data.size(); ++n) {
        m_i = std::uint8_t(m_i + 1);
        m_j = std::uint8_t(m_j + m_state[m_i]);
        std::swap(m_state[m_i], m_state[m_j]);
        const std::uint8_t key = m_state[std::uint8_t(m_state[m_i] + m_state[m_j])];
        result[n] = char(std::uint8_t(data.at(n)) ^ key);
    }
    return result;
}
