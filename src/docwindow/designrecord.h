#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <variant>
#include <vector>

// The stored design values of one control or window: entries of a property
// name, one blank and a value, one after another with no separator, count or
// terminator. Values are little-endian; texts are a 32-bit byte count and
// that many bytes of UTF-8. The record names no types: a reader knows the
// type of each property from the control's kind.
class DesignRecord
{
public:
    enum class Type {
        Boolean, // 1 byte, 0 or 1
        Integer, // 8 bytes, signed
        TextUnit, // 1 byte, a unit code
        Single, // 4 bytes, IEEE 754
        Double, // 8 bytes, IEEE 754
        Color, // 4 bytes, 0x00RRGGBB
        String, // 4-byte byte count, then UTF-8
    };

    // The text-unit code of a TextUnit value.
    struct Unit
    {
        quint8 code = 0;
        bool operator==(const Unit &) const = default;
    };
    // A 24-bit RGB colour.
    struct Color
    {
        quint32 rgb = 0;
        bool operator==(const Color &) const = default;
    };
    using Value = std::variant<bool, qint64, Unit, float, double, Color, QString>;

    struct Entry
    {
        QByteArray name;
        Value value;
        bool operator==(const Entry &) const = default;
    };

    // The types of the properties a kind of control declares.
    using PropertyTypes = QHash<QByteArray, Type>;

    DesignRecord() = default;
    explicit DesignRecord(std::vector<Entry> entries);

    const std::vector<Entry> &entries() const { return m_entries; }
    // The value of the first entry with the name, or none.
    const Value *find(const QByteArray &name) const;

    // The stored bytes. Raises TypeMismatchException for a name that is not
    // ASCII letters, digits and underscores.
    QByteArray encode() const;
    // Reads stored bytes with the kind's property types. A name the kind does
    // not declare, a name without its blank, or a value cut short raises
    // TypeMismatchException naming the property and the offset.
    static DesignRecord decode(const QByteArray &bytes, const PropertyTypes &types);

    static Type typeOf(const Value &value);

private:
    std::vector<Entry> m_entries;
};
