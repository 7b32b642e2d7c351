#pragma once

#include "listboxcellside.h"

#include <QImage>
#include <QString>
#include <QVariant>

class ListBox;
class QAction;
class QMenu;

// The interface half of the program's utilities: tagged menu items, list-box
// ruling and cleaning, picture turning and the numbering of untitled windows.
// (The random-index tables are in zivutilitiesmodel.h.)
namespace ZIVUtilities {

// Appends an item captioned with the text and carrying the tag (QAction's
// data) to the menu and answers it; the caption "-" appends a separator.
// Throws NilObjectException for a missing menu.
QAction *addMenuItem(QMenu *menu, const QString &caption, const QVariant &tag = QVariant());

// Sets that border side to the style on the cells of the row from the first to
// the last column, both included; a negative last column is the list's last.
// A side outside 0–3 changes nothing. Throws NilObjectException for a missing
// list and the list's OutOfBoundsException for a cell outside it.
void adornListboxRow(ListBox *list, qint64 row, ListboxCellSide side, qint64 style, qint64 firstColumn,
                     qint64 lastColumn);

// The same for the cells of one column from the first to the last row; a
// negative last row is the list's last.
void adornListboxCol(ListBox *list, qint64 column, ListboxCellSide side, qint64 style, qint64 firstRow,
                     qint64 lastRow);

// Resets every cell: empty text, no border on any side, the column's
// alignment, bold and italic off. Throws NilObjectException for a missing list.
void cleanListbox(ListBox *list);

// A new picture of the whole given one turned by the angle in degrees
// (negative turns counter-clockwise as seen on screen), on white. Throws
// NilObjectException for a null picture.
QImage rotatePicture(const QImage &picture, double angle);

// The next number for an untitled window: "1" at the first call, then "2", …;
// numbers are never given back.
QString getUntitledNumber();

} // namespace ZIVUtilities
