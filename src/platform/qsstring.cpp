#include "qsstring.h"

namespace QSString {

bool isSpace(const QString &text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    return (first >= 9 && first <= 13) || first == 32;
}

QString Str(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString getSuffix(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : text.mid(dot + 1);
}

QString getPrefix(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.left(dot);
}

} // namespace QSString
