/*
 * Turns a list of named, typed design properties into a flat byte record and back. encode writes
 * each entry as its name, a blank and then the value in a fixed layout for its type,
 * little-endian. decode walks the bytes the same way, taking each value's type from the
 * PropertyTypes table by name, since the record stores no types. find looks an entry up by name,
 * and typeOf maps a value's variant alternative to its Type.
 */
#include "designrecord.h"

#include "errors.h"

#include <QtEndian>

#include <bit>

namespace {

// Letters, digits and underscore only; the blank after a name is not one, which is how decode
// finds where a name ends.
bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

template <typename T>
void appendLittleEndian(QByteArray &bytes, T value)
{
    char buffer[sizeof(T)];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, sizeof(T));
}

template <typename T>
T readLittleEndian(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

QString describeOffset(const QByteArray &name, qsizetype offset)
{
    return QStringLiteral("\"%1\" at byte %2").arg(QString::fromLatin1(name)).arg(offset);
}

} // namespace

DesignRecord::DesignRecord(std::vector<Entry> entries)
    : m_entries(std::move(entries))
{
}

const DesignRecord::Value *DesignRecord::find(const QByteArray &name) const
{
    for (const Entry &entry : m_entries)
        if (entry.name == name)
            return &entry.value;
    return nullptr;
}

// The array must list the Types in the order of the Value variant's alternatives, so that index()
// picks the matching Type; reordering either one breaks the mapping.
DesignRecord::Type DesignRecord::typeOf(const Value &value)
{
    static constexpr Type types[] = {Type::Boolean, Type::Integer, Type::TextUnit, Type::Single,
                                     Type::Double,  Type::Color,   Type::String};
    return types[value.index()];
}

QByteArray DesignRecord::encode() const
{
    QByteArray bytes;
    for (const Entry &entry : m_entries) {
        // An empty name, or one holding any other byte, is refused because decode could not find
        // its end: "line width" would read back as the name "line".
        if (entry.name.isEmpty() || !std::all_of(entry.name.cbegin(), entry.name.cend(), isNameByte))
            throw TypeMismatchException(
                QStringLiteral("Design property name \"%1\" is not a plain name.").arg(QString::fromLatin1(entry.name)));
        bytes.append(entry.name);
        bytes.append(' ');
        std::visit(
            [&bytes](const auto &value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, bool>) {
                    // A Boolean takes one byte, 0 or 1, the only values decode accepts.
                    bytes.append(char(value ? 1 : 0));
                } else if constexpr (std::is_same_v<T, qint64>) {
                    appendLittleEndian<qint64>(bytes, value);
                } else if constexpr (std::is_same_v<T, Unit>) {
                    bytes.append(char(value.code));
                } else if constexpr (std::is_same_v<T, float>) {
                    // Floats and doubles go as their raw bits, so every value reads back exactly,
                    // NaN and infinities included.
                    appendLittleEndian<quint32>(bytes, std::bit_cast<quint32>(value));
                } else if constexpr (std::is_same_v<T, double>) {
                    appendLittleEndian<quint64>(bytes, std::bit_cast<quint64>(value));
                } else if constexpr (std::is_same_v<T, Color>) {
                    // Only the low 24 bits are kept, still in 4 bytes: 0xFF112233 is stored as 33
                    // 22 11 00.
                    appendLittleEndian<quint32>(bytes, value.rgb & 0xFFFFFFu);
                } else {
                    // A string is a 4-byte byte count followed by its UTF-8: "héllo" takes 4 + 6
                    // bytes.
                    const QByteArray text = value.toUtf8();
                    appendLittleEndian<quint32>(bytes, quint32(text.size()));
                    bytes.append(text);
                }
            },
            entry.value);
    }
    return bytes;
}

// Empty input gives an empty record. Entries keep their order and duplicates are kept; find
// answers the first entry of a name.
DesignRecord DesignRecord::decode(const QByteArray &bytes, const PropertyTypes &types)
{
    std::vector<Entry> entries;
    qsizetype at = 0;
    const qsizetype size = bytes.size();
    while (at < size) {
        const qsizetype start = at;
        while (at < size && isNameByte(bytes.at(at)))
            ++at;
        const QByteArray name = bytes.mid(start, at - start);
        // The name must be non-empty and followed by a blank inside the bytes, so a trailing name
        // with no value fails here.
        if (name.isEmpty() || at >= size || bytes.at(at) != ' ')
            throw TypeMismatchException(
                QStringLiteral("Design record: no property name and blank at byte %1.").arg(start));
        ++at;
        // The record carries no types, so a value under a name missing from the table cannot be
        // measured or skipped, and the decode stops.
        const auto type = types.constFind(name);
        if (type == types.constEnd())
            throw TypeMismatchException(
                QStringLiteral("Design record: unknown property %1.").arg(describeOffset(name, start)));
        // Checks that count bytes remain from at before any read, so no read runs past the end: an
        // Integer with 5 bytes left is refused.
        auto need = [&](qsizetype count) {
            if (size - at < count)
                throw TypeMismatchException(
                    QStringLiteral("Design record: value of %1 is cut short.").arg(describeOffset(name, start)));
        };
        Value value;
        switch (*type) {
        case Type::Boolean:
            need(1);
            if (quint8(bytes.at(at)) > 1)
                throw TypeMismatchException(
                    QStringLiteral("Design record: %1 is not a Boolean.").arg(describeOffset(name, start)));
            value = bytes.at(at) == 1;
            at += 1;
            break;
        case Type::Integer:
            need(8);
            value = readLittleEndian<qint64>(bytes, at);
            at += 8;
            break;
        case Type::TextUnit:
            need(1);
            value = Unit{quint8(bytes.at(at))};
            at += 1;
            break;
        case Type::Single:
            need(4);
            value = std::bit_cast<float>(readLittleEndian<quint32>(bytes, at));
            at += 4;
            break;
        case Type::Double:
            need(8);
            value = std::bit_cast<double>(readLittleEndian<quint64>(bytes, at));
            at += 8;
            break;
        case Type::Color:
            need(4);
            // The same 24-bit mask as encode, so a stray high byte in the record is dropped.
            value = Color{readLittleEndian<quint32>(bytes, at) & 0xFFFFFFu};
            at += 4;
            break;
        case Type::String: {
            need(4);
            const quint32 count = readLittleEndian<quint32>(bytes, at);
            at += 4;
            // The length read from the record is checked against what remains, so a length larger
            // than the rest of the bytes throws instead of reading beyond them.
            need(qsizetype(count));
            value = QString::fromUtf8(bytes.constData() + at, qsizetype(count));
            at += qsizetype(count);
            break;
        }
        }
        entries.push_back({name, std::move(value)});
    }
    return DesignRecord(std::move(entries));
}
