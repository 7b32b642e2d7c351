/*
 * Writes a colour as its decimal red, green and blue, separated by blanks.
 */
#include "qsstringui.h"

namespace QSString {

QString Str(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return QStringLiteral("%1 %2 %3").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue());
}

} // namespace QSString
