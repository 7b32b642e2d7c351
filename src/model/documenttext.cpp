#include "documenttext.h"

#include "errors.h"
#include "largememory.h"
#include "textnumber.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace DocumentText {
namespace {

constexpr qsizetype Base64LineLength = 76;
// Large enough for every double in fixed notation (309 digits, sign and point).
constexpr std::size_t RealTextCapacity = 400;
constexpr double TwoToThe63 = 9223372036854775808.0;

QString charsText(double value, std::chars_format format)
{
    char buffer[RealTextCapacity];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

bool sameName(const QString &name, const QString &expected)
{
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

QString integerText(qint64 value)
{
    return QString::number(value);
}

QString realText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::isfinite(value) && value == std::trunc(value)) {
        if (value >= -TwoToThe63 && value < TwoToThe63)
            return integerText(qint64(value));
        return charsText(value, std::chars_format::fixed);
    }
    return charsText(value, std::chars_format::general);
}

QString cellText(double value)
{
    if (value > 0.0 && value < 1.0)
        return QStringLiteral("-2");
    return realText(value);
}

namespace {

// Long texts are coded a piece at a time, so that no copy of a whole text is
// made on the way: a piece stays in the processor's cache.
constexpr qsizetype PieceSize = 16 * 1024;

// Writes Base64 code onto the end of an array, three bytes at a time, broken
// into lines of 76 characters when a line break is given.
class Base64Coder
{
public:
    Base64Coder(QByteArray &out, QByteArrayView lineBreak) : m_out(out), m_lineBreak(lineBreak) {}

    // Codes the bytes, keeping a last incomplete group for what follows.
    void write(QByteArrayView bytes)
    {
        while (!bytes.isEmpty() && m_pendingSize > 0 && m_pendingSize < 3) {
            m_pending[m_pendingSize++] = uchar(bytes.front());
            bytes = bytes.sliced(1);
        }
        if (m_pendingSize == 3) {
            const uchar *p = m_pending;
            code(p, 1);
            m_pendingSize = 0;
        }
        const qsizetype whole = bytes.size() / 3;
        code(reinterpret_cast<const uchar *>(bytes.data()), whole);
        for (qsizetype i = whole * 3; i < bytes.size(); ++i)
            m_pending[m_pendingSize++] = uchar(bytes[i]);
    }

    // Codes the last group, padded with "=".
    void finish()
    {
        if (m_pendingSize == 0)
            return;
        const bool two = m_pendingSize == 2;
        const quint32 v = (quint32(m_pending[0]) << 16) | (two ? quint32(m_pending[1]) << 8 : 0);
        char *o = startGroup(room(1));
        o[0] = Alphabet[v >> 18];
        o[1] = Alphabet[(v >> 12) & 63];
        o[2] = two ? Alphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
        m_out.truncate(o + 4 - m_out.constData());
        m_pendingSize = 0;
    }

private:
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr qsizetype GroupsPerLine = Base64LineLength / 4;

    // Makes room at the end for the groups and the breaks before them.
    char *room(qsizetype groups)
    {
        const qsizetype start = m_out.size();
        const qsizetype breaks = m_lineBreak.isEmpty() ? 0 : groups / GroupsPerLine + 1;
        m_out.resize(start + groups * 4 + breaks * m_lineBreak.size());
        return m_out.data() + start;
    }

    // Writes a line break before a group that starts a line, but the first.
    char *startGroup(char *o)
    {
        if (m_lineGroups == GroupsPerLine) {
            if (!m_lineBreak.isEmpty()) {
                std::memcpy(o, m_lineBreak.data(), size_t(m_lineBreak.size()));
                o += m_lineBreak.size();
            }
            m_lineGroups = 0;
        }
        ++m_lineGroups;
        return o;
    }

    void code(const uchar *in, qsizetype groups)
    {
        if (groups == 0)
            return;
        char *o = room(groups);
        while (groups > 0) {
            o = startGroup(o);
            // The rest of the line, without a check between groups.
            const qsizetype run = std::min(groups, GroupsPerLine - m_lineGroups + 1);
            m_lineGroups += run - 1;
            for (const uchar *runEnd = in + 3 * run; in != runEnd; in += 3, o += 4) {
                const quint32 v = (quint32(in[0]) << 16) | (quint32(in[1]) << 8) | in[2];
                o[0] = Alphabet[v >> 18];
                o[1] = Alphabet[(v >> 12) & 63];
                o[2] = Alphabet[(v >> 6) & 63];
                o[3] = Alphabet[v & 63];
            }
            groups -= run;
        }
        m_out.truncate(o - m_out.constData());
    }

    QByteArray &m_out;
    QByteArrayView m_lineBreak;
    // The groups on the current line.
    qsizetype m_lineGroups = 0;
    uchar m_pending[3] = {};
    int m_pendingSize = 0;
};

} // namespace

QString toBase64(const QString &text, bool wrapLines)
{
    QByteArray code;
    appendBase64(code, text, wrapLines ? QByteArrayView("\n") : QByteArrayView());
    return QString::fromLatin1(code);
}

void appendBase64(QByteArray &out, QStringView text, QByteArrayView lineBreak)
{
    if (text.size() > PieceSize) {
        // Room for the whole code at once, so that it never moves as it
        // grows: at most three bytes of UTF-8 a unit, four characters of
        // code for three bytes and a break for a line.
        const qsizetype groups = text.size() + 1;
        const qsizetype room = groups * 4 + (groups / (Base64LineLength / 4) + 1) * lineBreak.size();
        out.reserve(out.size() + room);
        LargeMemory::preferLargePages(out.data() + out.size(), room);
    }
    Base64Coder coder(out, lineBreak);
    while (!text.isEmpty()) {
        qsizetype size = std::min(PieceSize, text.size());
        // A character pair is turned into UTF-8 whole.
        if (size < text.size() && text[size - 1].isHighSurrogate() && text[size].isLowSurrogate())
            --size;
        coder.write(text.first(size).toUtf8());
        text = text.sliced(size);
    }
    coder.finish();
}

namespace {

// The value of each Base64 character, -1 for any other code below 128.
constexpr std::array<qint8, 128> base64Values()
{
    std::array<qint8, 128> values{};
    for (auto &v : values)
        v = -1;
    for (int c = 'A'; c <= 'Z'; ++c)
        values[c] = qint8(c - 'A');
    for (int c = 'a'; c <= 'z'; ++c)
        values[c] = qint8(c - 'a' + 26);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = qint8(c - '0' + 52);
    values['+'] = 62;
    values['/'] = 63;
    return values;
}

// Decodes the Base64 characters among the code units, skipping every other
// unit, padding included, as QByteArray::fromBase64 does by default; with
// references, "&#10;" is skipped whole. The bytes decoded are read as UTF-8,
// all of them as one text: a U+FEFF is a character wherever it stands, at
// the start of the value or of a piece, and never a byte order mark.
template<typename Unit>
QString decodeBase64(const Unit *begin, const Unit *end, bool references)
{
    static constexpr std::array<qint8, 128> Values = base64Values();
    if (begin == end)
        return QString();
    // Each byte decoded gives at most one unit of the text: room for them
    // all is set aside at once, so that the text never moves as it grows,
    // and only what is written takes memory.
    const qsizetype room = (end - begin) / 4 * 3 + 3;
    QString text;
    text.reserve(room);
    text.resize(room);
    if (end - begin > PieceSize)
        LargeMemory::preferLargePages(text.data(), text.capacity() * qsizetype(sizeof(QChar)));
    QChar *out = text.data();
    // The decoder keeps no state: each piece ends between characters (a
    // character split by the piece's end waits for the next), and one the
    // last piece leaves unfinished is replaced, as QString::fromUtf8
    // replaces it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    char bytes[PieceSize + 8];
    qsizetype size = 0;
    const auto valueOf = [](Unit u) {
        const auto unit = std::make_unsigned_t<Unit>(u);
        return unit < 128 ? int(Values[unit]) : -1;
    };
    quint32 buffer = 0;
    int bits = 0;
    const Unit *p = begin;
    while (p != end) {
        // Whole groups of four characters while they come, between groups.
        if (bits == 0) {
            while (end - p >= 4 && size <= PieceSize) {
                const int a = valueOf(p[0]);
                const int b = valueOf(p[1]);
                const int c = valueOf(p[2]);
                const int d = valueOf(p[3]);
                if ((a | b | c | d) < 0)
                    break;
                const quint32 v = (quint32(a) << 18) | (quint32(b) << 12) | (quint32(c) << 6) | quint32(d);
                bytes[size] = char(v >> 16);
                bytes[size + 1] = char(v >> 8);
                bytes[size + 2] = char(v);
                size += 3;
                p += 4;
            }
        }
        if (size >= PieceSize) {
            const qsizetype whole = wholeUtf8Size(QByteArrayView(bytes, size));
            out = utf8.appendToBuffer(out, QByteArrayView(bytes, whole));
            std::memmove(bytes, bytes + whole, size_t(size - whole));
            size -= whole;
        }
        if (p == end)
            break;
        // One character at a time otherwise: line breaks, padding, anything
        // that is not code.
        const int value = valueOf(*p);
        if (value < 0) {
            if (references && *p == '&' && end - p >= 5 && p[1] == '#' && p[2] == '1' && p[3] == '0' && p[4] == ';')
                p += 4;
        } else {
            buffer = (buffer << 6) | quint32(value);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                bytes[size++] = char(buffer >> bits);
                buffer &= (1u << bits) - 1;
            }
        }
        ++p;
    }
    out = utf8.appendToBuffer(out, QByteArrayView(bytes, size));
    text.truncate(out - text.constData());
    return text;
}

} // namespace

qsizetype wholeUtf8Size(QByteArrayView bytes)
{
    // The last byte that starts a character, a character's code being at
    // most four bytes long.
    qsizetype start = bytes.size() - 1;
    while (start >= 0 && start > bytes.size() - 4 && (uchar(bytes[start]) & 0xC0) == 0x80)
        --start;
    if (start < 0)
        return bytes.size();
    const uchar lead = uchar(bytes[start]);
    const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return bytes.size() - start < length ? start : bytes.size();
}

QString fromBase64(QStringView value)
{
    return decodeBase64(value.utf16(), value.utf16() + value.size(), false);
}

QString fromWrittenBase64(QByteArrayView written)
{
    return decodeBase64(written.data(), written.data() + written.size(), true);
}

namespace {

// The length of the UTF-8 code of a white space character (QChar::isSpace)
// that the bytes start with, or 0.
qsizetype spaceLength(QByteArrayView text)
{
    const auto byte = [&](qsizetype i) { return i < text.size() ? uchar(text[i]) : 0; };
    const uchar b0 = byte(0);
    if (b0 == ' ' || (b0 >= '\t' && b0 <= '\r'))
        return 1;
    if (b0 == 0xC2)
        return byte(1) == 0x85 || byte(1) == 0xA0 ? 2 : 0;
    if (b0 == 0xE1)
        return byte(1) == 0x9A && byte(2) == 0x80 ? 3 : 0;
    if (b0 == 0xE2) {
        const uchar b1 = byte(1);
        const uchar b2 = byte(2);
        if (b1 == 0x80)
            return b2 <= 0x8A && b2 >= 0x80 ? 3 : b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF ? 3 : 0;
        return b1 == 0x81 && b2 == 0x9F ? 3 : 0;
    }
    if (b0 == 0xE3)
        return byte(1) == 0x80 && byte(2) == 0x80 ? 3 : 0;
    return 0;
}

} // namespace

QByteArrayView trimmedUtf8(QByteArrayView text)
{
    for (qsizetype n = spaceLength(text); n > 0; n = spaceLength(text))
        text = text.sliced(n);
    for (bool trimmed = true; trimmed && !text.isEmpty();) {
        trimmed = false;
        // A space's code is at most three bytes long.
        for (qsizetype n = 1; n <= 3 && n <= text.size(); ++n) {
            if (spaceLength(text.last(n)) == n) {
                text.chop(n);
                trimmed = true;
                break;
            }
        }
    }
    return text;
}

qint64 readInteger(QStringView value)
{
    // The writer's integers are plain digits; they are read here without
    // the general reader's copies. Anything else goes the long way.
    constexpr qsizetype ExactDigits = 18;
    const bool negative = value.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? value.mid(1) : value;
    if (!digits.isEmpty() && digits.size() <= ExactDigits) {
        qint64 number = 0;
        bool plain = true;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                plain = false;
                break;
            }
            number = number * 10 + (c.unicode() - '0');
        }
        if (plain)
            return negative ? -number : number;
    }
    bool overflow = false;
    const qint64 number = TextNumber::toInt64(value.toString(), &overflow);
    if (overflow)
        throw OutOfBoundsException(QStringLiteral("The number %1 does not fit 64 bits").arg(value));
    return number;
}

bool readFlag(QStringView value)
{
    return value.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
}

double readReal(QStringView field)
{
    // The writer's fields are short whole numbers; they are read here
    // without the general reader's copies. Anything else goes the long way.
    constexpr qsizetype ExactDigits = 15;
    const bool negative = field.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? field.mid(1) : field;
    if (!digits.isEmpty() && digits.size() <= ExactDigits) {
        qint64 value = 0;
        bool plain = true;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                plain = false;
                break;
            }
            value = value * 10 + (c.unicode() - '0');
        }
        if (plain)
            return negative ? -double(value) : double(value);
    }
    return TextNumber::toDouble(field.toString());
}

QString dumpRule()
{
    return QString(39, QLatin1Char('-'));
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString threeDecimals(double value)
{
    QString text = QString::number(value, 'f', 3);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

} // namespace DocumentText
