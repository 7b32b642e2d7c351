#pragma once

#include <QtGlobal>

class QFontMetricsF;
class QPainter;
class QString;

// Centring a text in a column and wiping a drawing surface.
namespace QSGraphics {

// The offset from a column's left edge that centres a text of that width in
// the column: half the room left once the width is truncated, truncated
// itself; 0 when the text is as wide as the column or wider.
qint64 centerStringOffset(double textWidth, qint64 width);
// The same for the text as measured by the metrics.
qint64 centerStringOffset(const QFontMetricsF &metrics, const QString &text, qint64 width);

// Fills the whole surface white and leaves its pen as it was.
void erase(QPainter &surface);

} // namespace QSGraphics
