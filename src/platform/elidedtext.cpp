#include "elidedtext.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// The first `count` characters, one fewer when the last would be the first
// half of a surrogate pair.
QString head(const QString &text, qsizetype count)
{
    if (count > 0 && count < text.size() && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

} // namespace

namespace ElidedText {

QString fit(const QString &text, const QFontMetrics &metrics, int width)
{
    if (width <= 0)
        return QString();
    // No character that shows is narrower than a pixel, so no more than one
    // per pixel can fit; a text cut there still ends in the ellipsis.
    const qsizetype room = qsizetype(width) + 1;
    if (text.size() <= room)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return metrics.elidedText(head(text, room) + Ellipsis, Qt::ElideRight, width);
}

QString excerpt(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    return head(text, limit) + Ellipsis;
}

QString excerpt(const QString &text, qsizetype limit, qsizetype lines)
{
    const qsizetype looked = std::min(text.size(), limit);
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < looked; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar::LineSeparator
            && c != QChar::ParagraphSeparator)
            continue;
        if (++breaks >= lines)
            return text.left(i) + Ellipsis;
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    return excerpt(text, limit);
}

} // namespace ElidedText
