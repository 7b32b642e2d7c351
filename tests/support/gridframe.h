#pragma once

#include "zivgridlistbox.h"

#include <QImage>
#include <QList>
#include <QPoint>

// The frame the comparison grid draws around its current cell for the
// keyboard, as it shows on the screen.
namespace GridFrame {

// The cells, as (column, row), whose 2-pixel inner rim is drawn whole in the
// grid's highlight colour.
inline QList<QPoint> framedCells(const ZIVGridListbox *grid)
{
    const QImage image = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor colour = grid->palette().color(QPalette::Highlight);
    QList<QPoint> framed;
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QRect cell = grid->visualRect(grid->model()->index(row, column));
            if (!image.rect().contains(cell))
                continue;
            bool rim = true;
            for (int inset : {0, 1}) {
                const QRect ring = cell.adjusted(inset, inset, -inset, -inset);
                for (const QPoint &point : {QPoint(ring.left(), ring.center().y()), QPoint(ring.right(), ring.center().y()),
                                            QPoint(ring.center().x(), ring.top()),
                                            QPoint(ring.center().x(), ring.bottom())})
                    rim = rim && image.pixelColor(point) == colour;
            }
            if (rim)
                framed << QPoint(column, row);
        }
    }
    return framed;
}

} // namespace GridFrame
