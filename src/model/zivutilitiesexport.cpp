/*
 * Builds the quoted field texts of a delimited export. Numbers go through std::to_chars, which
 * ignores the locale, and text fields have their inner quotes doubled. Each format function wraps
 * its append function, which does the work.
 */
#include "zivutilitiesexport.h"

#include <charconv>
#include <cmath>

namespace ZIVUtilities {

void appendNumber(QString &text, double value, bool percent)
{
    // Wide enough for the fixed form of the largest double.
    char buffer[400];
    const double shown = percent ? value * 100.0 : value;
    // Only the magnitude is written here. The sign is added below, so that a value rounding to
    // zero can leave it off.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::abs(shown), std::chars_format::fixed,
                                      percent ? 1 : 3);
    const char *begin = buffer;
    const char *end = result.ptr;
    // Drops the zero before the point: "0.200" becomes ".200".
    if (end - begin > 1 && begin[0] == '0' && begin[1] == '.')
        ++begin;
    bool zero = true;
    // A value whose digits are all zeros, such as -0.0004 giving ".000", gets no minus sign.
    for (const char *c = begin; c != end && zero; ++c)
        zero = *c == '0' || *c == '.';

    text += QLatin1Char('"');
    if (shown < 0 && !zero)
        text += QLatin1Char('-');
    text += QLatin1String(begin, end);
    if (percent)
        text += QLatin1Char('%');
    text += QLatin1Char('"');
}

QString formatNumber(double value, bool percent)
{
    QString text;
    appendNumber(text, value, percent);
    return text;
}

void appendExport(QString &text, const QString &field)
{
    text += QLatin1Char('"');
    if (field.contains(QLatin1Char('"'))) {
        QString doubled = field;
        text += doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    } else {
        text += field;
    }
    text += QLatin1Char('"');
}

QString formatExport(const QString &text)
{
    QString quoted;
    appendExport(quoted, text);
    return quoted;
}

QString exportLineEnding()
{
#ifdef Q_OS_WIN
    return QStringLiteral("\r\n");
#else
    return QStringLiteral("\n");
#endif
}

} // namespace ZIVUtilities
