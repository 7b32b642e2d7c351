/*
 * Implements the ZIVUtilities helpers: tagged menu items, border ruling of list-box cells, cell
 * reset, picture rotation and untitled-window numbering. Both adorn functions turn a negative end
 * into the list's last index, then share adornLine, which maps the side code to a Qt edge and
 * walks the range, passing each index through cellIndex before setting the border. A missing list,
 * menu or picture throws before anything changes. untitledNumber is the only state kept between
 * calls.
 */
#include "zivutilities.h"

#include "errors.h"
#include "listbox.h"

#include <QMenu>
#include <QPainter>

#include <limits>
#include <utility>

namespace ZIVUtilities {

namespace {

qint64 untitledNumber = 0;

bool sideFromCode(ListboxCellSide side, Qt::Edge &edge)
{
    switch (side) {
    case ListboxCellSide::Left:
        edge = Qt::LeftEdge;
        return true;
    case ListboxCellSide::Top:
        edge = Qt::TopEdge;
        return true;
    case ListboxCellSide::Right:
        edge = Qt::RightEdge;
        return true;
    case ListboxCellSide::Bottom:
        edge = Qt::BottomEdge;
        return true;
    }
    // This is reached for a value outside the four enumerators, and adornLine then returns without
    // touching any cell.
    return false;
}

void requireList(const ListBox *list)
{
    if (!list)
        throw NilObjectException(QStringLiteral("No list box."));
}

// Cell indices past what an int holds are outside every list.
int cellIndex(qint64 index)
{
    // Negative indices are rejected too, so row -1 throws here. Cells already set earlier in the
    // same walk stay set.
    if (index < 0 || index > std::numeric_limits<int>::max())
        throw OutOfBoundsException(QStringLiteral("Index %1 is outside the list.").arg(index));
    return int(index);
}

// Sets the side on the cells from first to last along one row or column;
// cellAt gives the (row, column) of each step.
template <typename CellAt>
void adornLine(ListBox *list, ListboxCellSide side, qint64 style, qint64 first, qint64 last, CellAt cellAt)
{
    Qt::Edge edge;
    if (!sideFromCode(side, edge))
        return;
    // An empty range sets nothing: for a list with no columns, a negative last column becomes -1,
    // so first 0 never reaches it.
    for (qint64 step = first; step <= last; ++step) {
        const auto [row, column] = cellAt(step);
        list->setCellBorder(cellIndex(row), cellIndex(column), edge, int(style));
    }
}

} // namespace

QAction *addMenuItem(QMenu *menu, const QString &caption, const QVariant &tag)
{
    if (!menu)
        throw NilObjectException(QStringLiteral("No menu to add \"%1\" to.").arg(caption));
    // The tag is set on a separator as well, so data() answers it on any returned action.
    QAction *item = caption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(caption);
    item->setData(tag);
    return item;
}

void adornListboxRow(ListBox *list, qint64 row, ListboxCellSide side, qint64 style, qint64 firstColumn,
                     qint64 lastColumn)
{
    requireList(list);
    // For a list of 5 columns, lastColumn -1 becomes 4, so the cells from firstColumn through
    // column 4 are ruled.
    adornLine(list, side, style, firstColumn, lastColumn < 0 ? list->columnCount() - 1 : lastColumn,
              [row](qint64 column) { return std::pair(row, column); });
}

void adornListboxCol(ListBox *list, qint64 column, ListboxCellSide side, qint64 style, qint64 firstRow,
                     qint64 lastRow)
{
    requireList(list);
    adornLine(list, side, style, firstRow, lastRow < 0 ? list->rowCount() - 1 : lastRow,
              [column](qint64 row) { return std::pair(row, column); });
}

void cleanListbox(ListBox *list)
{
    requireList(list);
    list->resetAllCells();
}

QImage rotatePicture(const QImage &picture, double angle)
{
    if (picture.isNull())
        throw NilObjectException(QStringLiteral("No picture to turn."));
    QTransform turn;
    turn.rotate(angle);
    // The turned bounding box, rounded out to whole pixels, sizes the canvas: a 100×50 picture
    // turned by 90 degrees gives 50×100.
    const QRect bounds = turn.mapRect(QRectF(picture.rect())).toAlignedRect();
    QImage turned(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    turned.setDotsPerMeterX(picture.dotsPerMeterX());
    turned.setDotsPerMeterY(picture.dotsPerMeterY());
    // Without the fill, the corners the turned picture leaves uncovered would keep the
    // uninitialised contents of the new image.
    turned.fill(Qt::white);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The shift comes first and the rotation is composed onto it, so each point is turned and then
    // moved by minus the box's top-left corner. This lands the turned picture exactly on the
    // canvas.
    painter.translate(-bounds.topLeft());
    painter.setTransform(turn, true);
    painter.drawImage(0, 0, picture);
    painter.end();
    return turned;
}

QString getUntitledNumber()
{
    ++untitledNumber;
    return QString::number(untitledNumber);
}

} // namespace ZIVUtilities
