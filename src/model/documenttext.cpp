#include "documenttext.h"

#include "errors.h"
#include "textnumber.h"

#include <QByteArray>
#include <QDomElement>
#include <QXmlStreamReader>

#include <charconv>
#include <cmath>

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

QString toBase64(const QString &text, bool wrapLines)
{
    const QByteArray code = text.toUtf8().toBase64();
    if (!wrapLines || code.size() <= Base64LineLength)
        return QString::fromLatin1(code);
    QByteArray lines;
    lines.reserve(code.size() + code.size() / Base64LineLength);
    for (qsizetype at = 0; at < code.size(); at += Base64LineLength) {
        if (at > 0)
            lines.append('\n');
        lines.append(code.mid(at, Base64LineLength));
    }
    return QString::fromLatin1(lines);
}

QString fromBase64(const QString &value)
{
    return QString::fromUtf8(QByteArray::fromBase64(value.toUtf8()));
}

qint64 readInteger(const QDomElement &element, const QString &attribute)
{
    bool overflow = false;
    const qint64 value = TextNumber::toInt64(element.attribute(attribute), &overflow);
    if (overflow)
        throw OutOfBoundsException(QStringLiteral("The number in \"%1\" does not fit 64 bits").arg(attribute));
    return value;
}

bool readFlag(const QDomElement &element, const QString &attribute)
{
    return sameName(element.attribute(attribute), QStringLiteral("true"));
}

double readReal(const QString &field)
{
    return TextNumber::toDouble(field);
}

bool nestingWithin(const QString &text, int maxDepth)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > maxDepth)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return true;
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
