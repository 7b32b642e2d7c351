/*
 * Small text helpers that work on QString's UTF-16 code units.
 */
#include "qsstring.h"

namespace QSString {

bool isSpace(const QString &text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    // Codes 9 to 13 are tab through carriage return, and 32 is the blank. Only the first unit is
    // looked at.
    return (first >= 9 && first <= 13) || first == 32;
}

QString Str(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString getSuffix(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    // "a.tar.gz" gives "gz", and ".profile" gives "profile" with an empty prefix.
    return dot < 0 ? QString() : text.mid(dot + 1);
}

QString getPrefix(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

QString singleLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // 10 to 13 are line feed, vertical tab, form feed and carriage return; 0x85 is next line,
        // and 0x2028 and 0x2029 are the line and paragraph separators.
        const bool lineBreak = (c >= 10 && c <= 13) || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!lineBreak) {
            line.append(text.at(i));
            continue;
        }
        line.append(QLatin1Char(' '));
        // A carriage return followed by a line feed yields one blank, "a\r\nb" giving "a b", while
        // "a\n\rb" gives two blanks.
        if (c == 13 && i + 1 < text.size() && text.at(i + 1).unicode() == 10)
            ++i;
    }
    return line;
}

} // namespace QSString
