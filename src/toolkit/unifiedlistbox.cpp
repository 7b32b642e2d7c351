#include "unifiedlistbox.h"

#include <QPainter>

UnifiedListbox::UnifiedListbox(QWidget *parent)
    : ListBox(parent)
{
}

QColor UnifiedListbox::selectionColor()
{
    return QColor(180, 213, 255);
}

bool UnifiedListbox::cellBackgroundPaintEvent(QPainter &painter, int row, int column, const QRect &cell)
{
    emit cellBackGroundPaint(&painter, row, column, cell);
    if (isRowSelected(row))
        fillCellBackground(painter, cell, selectionColor());
    return true;
}

bool UnifiedListbox::cellTextPaintEvent(QPainter &painter, int row, int column, const QRect &cell, int x, int y)
{
    // The list's text colour for the row's background: black on the selection
    // and on the owner's light fills, the palette's own on its background.
    painter.drawText(QPoint(x, y), shownText(row, column, cell, painter.font()));
    emit cellTextPaint(&painter, row, column, x, y);
    return true;
}

void UnifiedListbox::cellLostFocusEvent(int row, int column)
{
    ListBox::cellLostFocusEvent(row, column);
    invalidateCell(row, column);
}
