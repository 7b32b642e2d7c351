#include "zivwindow.h"

#include "listbox.h"

#include <QPainter>

bool ZIVWindow::AlternativesTableListbox_CellBackgroundPaint(ListBox *list, QPainter &painter, int row, int,
                                                             const QRect &cell)
{
    if (row % 2 == 1 && row < list->rowCount())
        painter.fillRect(QRect(QPoint(), cell.size()), QColor(0xEE, 0xFF, 0xFE));
    return false;
}

bool ZIVWindow::AlternativesTableListbox_CellClick(ListBox *, int, int, int, int)
{
    return true;
}
