/*
 * Shows the owner's current comparison matrix as a grid and turns pointer and key input into
 * matrix changes. Grid rows 1 to n hold the matrix items, with item r - 1 in row r. The judgements
 * sit in columns 1 to n, and names sit in column 0 and the last column. Qt's mouse events feed
 * onMouseDown, onMouseDrag and onMouseUp, which select rows, open name editors, move rows by an
 * Alt-drag or open menus. Each change goes through the owner, with before copies taken first for
 * its undo step. m_closeZIVGridFlag, raised on close or destruction, makes the paint and focus
 * handlers stop early.
 */
#include "zivgridlistbox.h"

#include "contextmenupresenter.h"
#include "errors.h"
#include "unhandlederror.h"
#include "zivgridowner.h"
#include "zivundomanager.h"
#include "zivutilities.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>

namespace {

// Fills and text colours used by the two paint handlers, the drag indicator and nothing else.
const QColor white(0xFF, 0xFF, 0xFF);
const QColor labelGrey(0xDB, 0xDB, 0xDB);
const QColor diagonalGreen(0x84, 0xF4, 0x8B);
const QColor selectedBlue(0xB4, 0xD5, 0xFF);
const QColor evenRowPale(0xEE, 0xFF, 0xFE);
const QColor inconsistentPink(0xFF, 0xC2, 0xD3);
const QColor consistentGreen(0x70, 0xF2, 0xBE);
const QColor diagonalText(0x0A, 0x3F, 0x09);
const QColor preferredText(0x18, 0x1E, 0xD3);
const QColor reciprocalText(0xD3, 0x2D, 0x43);
const QColor dragIndicator(0x24, 0x1C, 0x64);

// A ratio above this is inconsistent.
constexpr double consistencyLimit = 0.1;

// Width of the frame around the current cell.
constexpr int currentCellFrame = 2;

// Records which menu m_menuInfo last built, so that handleZIVGridContextualMenu routes the chosen
// tag to the value or the item handler.
enum MenuType : qint64 { NoMenu = 0, ItemMenu = 1, JudgementMenu = 2 };

// Tags 1 to 9 of the judgement menu are scale values taken from the order of scaleCaptions, so
// these two tags must stay clear of that range.
enum JudgementTag : qint64 { InvertTag = 10, ClearTag = 11 };

// handleItemContextualMenu accepts only tags from CreateSubmatrixTag to ShowAlternativesTag, so a
// new tag belongs inside that range.
enum ItemTag : qint64 {
    CreateSubmatrixTag = 1,
    DeleteRowTag = 2,
    DeleteSubmatrixTag = 3,
    ShowParentTag = 4,
    ShowChildTag = 5,
    ShowAlternativesTag = 6,
};

// One scale entry as shown plainly, and as shown while Shift is held, when the chosen value goes
// into the mirrored cell.
struct ScaleCaption
{
    const char *plain;
    const char *withShift;
};

// Entry i has tag and value i + 1: the third entry, "3 - Moderate Importance", sets 3.
const std::array<ScaleCaption, 9> scaleCaptions{{
    {"1 - Equal Importance", "1 - Equal Importance"},
    {"2", "1/2"},
    {"3 - Moderate Importance", "1/3 - Moderate insignificance"},
    {"4", "1/4"},
    {"5 - Strong Importance", "1/5 - Strong insignificance"},
    {"6", "1/6"},
    {"7 - Very Strong Importance", "1/7 - Very Strong insignificance"},
    {"8", "1/8"},
    {"9 - Extreme Importance", "1/9 - Extreme insignificance"},
}};

} // namespace

ZIVGridListbox::ZIVGridListbox(QWidget *parent)
    : ListBox(parent)
{
    // Presses must reach the grid while a name editor keeps the focus: the
    // grid decides itself when to close the editor and when to take the focus.
    setFocusPolicy(Qt::TabFocus);
    // A right click opens its menu on the press; only the keyboard's
    // contextual-menu event reaches the grid.
    viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
    // Plain pointer moves drive the owner's hover feedback.
    setMouseTracking(true);
}

// Raised here so that the paint and focus handlers, which all test the flag, return at once from
// now on.
ZIVGridListbox::~ZIVGridListbox()
{
    m_closeZIVGridFlag = true;
}

// The flag goes up before the editor closes, so a lost-focus event from that close records no
// rename.
void ZIVGridListbox::closeGrid()
{
    m_closeZIVGridFlag = true;
    if (isEditing())
        editItem(-1, -1);
}

// Every cell is first filled white, and false is returned after only that fill when there is no
// matrix, the grid is closing, or the column lies past n + 2. Otherwise, inside the matrix rows,
// the diagonal fill wins over the selection fill, which wins over the pale fill of even rows.
// Example with n = 3 and six list rows: rows 0, 4 and 5 are edges, and row 2 at column 1, when not
// selected, is pale.
bool ZIVGridListbox::cellBackgroundPaintEvent(QPainter &painter, int row, int column, const QRect &cell)
{
    fillCellBackground(painter, cell, white);
    const ZIVMatrixPtr current = matrix();
    if (!current || m_closeZIVGridFlag)
        return false;
    const qint64 n = current->getRowCount();
    if (column > n + 2)
        return false;

    const qint64 listRows = rowCount();
    // Among the first row and the last two list rows, only the label cells turn grey: row 0 at
    // column 0 and at columns past n, and row n + 1 at column 0.
    if (row == 0 || row >= listRows - 2) {
        const bool label = (row == n + 1 && column == 0) || (row == 0 && (column == 0 || column >= n + 1));
        if (label)
            fillCellBackground(painter, cell, labelGrey);
    } else if (row == column) {
        fillCellBackground(painter, cell, diagonalGreen);
    } else if (row == m_selectedRow) {
        fillCellBackground(painter, cell, selectedBlue);
    } else if (row % 2 == 0) {
        fillCellBackground(painter, cell, evenRowPale);
    }

    // The drop targets are held between row 1 and listRows - 2.
    drawDragIndicator(painter, cell.size(), row, column, 1, listRows - 2);

    // Column 1 of the second-to-last list row reports consistency: a ratio of 0.08 turns it green,
    // and 0.12 turns it pink.
    if (column == 1 && row == listRows - 2 && n >= 1) {
        // A ratio that is not a number is no sign of consistency.
        const bool consistent = current->getConsistencyRatio() <= consistencyLimit;
        fillCellBackground(painter, cell, consistent ? consistentGreen : inconsistentPink);
    }
    return true;
}

// While this holds, a drag no longer selects rows and no contextual menu opens.
void ZIVGridListbox::cellGotFocusEvent(int, int)
{
    m_activeCellFlag = true;
}

// Commits a name edit only for the name columns of matrix rows 1 to n, where row r names item r -
// 1. The before copies are taken ahead of updateRow, so the undo step brings the old name back.
// Whatever the column, the active flag clears and the cell is redrawn.
void ZIVGridListbox::cellLostFocusEvent(int row, int column)
{
    if (m_closeZIVGridFlag)
        return;
    ZIVGridOwner &window = owner();
    if (column == 0 || column == columnCount() - 1) {
        const ZIVMatrixPtr current = matrix();
        if (current && row >= 1 && row <= current->getRowCount() && row < rowCount()) {
            const QString name = cellText(row, column);
            // Only a real rename is a change: an unchanged name must neither
            // mark the document nor replace the one undo step.
            if (name != current->getName(row - 1)) {
                const ZIVGridOwner::BeforeCopies before = window.takeBeforeCopies();
                window.updateRow(row, name);
                window.undoPushMatrix(QStringLiteral("Cell Edit"), before, {});
            }
        }
    }
    m_activeCellFlag = false;
    window.updateAlternativeMatrices();
    invalidateCell(row, column);
}

// Each change to the editor's text marks the document and clears the whole undo history, before
// cellLostFocusEvent commits the name.
void ZIVGridListbox::cellTextChangeEvent(int, int)
{
    if (m_closeZIVGridFlag)
        return;
    ZIVGridOwner &window = owner();
    window.setDirtyState(true);
    window.undo().clear();
}

// Returns true even when nothing is drawn. Value cells are bold: the diagonal is dark green, a
// value of 3 is blue and a value of 0.5 is red. The owner then sets up the painter for header
// cells in row 0, by column, and for name cells, by row. Its changes therefore win over the
// colours chosen here.
bool ZIVGridListbox::cellTextPaintEvent(QPainter &painter, int row, int column, const QRect &cell, int x, int y)
{
    const ZIVMatrixPtr current = matrix();
    if (!current || m_closeZIVGridFlag)
        return true;
    const qint64 n = current->getRowCount();
    if (column == 0 && (row == 0 || row == n + 1)) {
        // The colour the list gives the text on the labels' grey.
        painter.drawText(x, y, shownText(row, column, cell, painter.font()));
        return true;
    }

    // Black is the pen for every cell not coloured below.
    painter.setPen(Qt::black);
    if (row >= 1 && row <= n && column >= 1 && column <= n) {
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        if (row == column)
            painter.setPen(diagonalText);
        else
            painter.setPen(current->getValue(row - 1, column - 1) >= 1 ? preferredText : reciprocalText);
    }
    if (row == 0)
        owner().setupItemDraw(painter, column);
    else if (row <= n + 1 && (column == 0 || column == columnCount() - 1))
        owner().setupItemDraw(painter, row);

    // Placed for the font the cell ends up with, so bold text stays centred.
    const QPoint position = textPosition(row, column, cell, painter.font());
    painter.drawText(position, shownText(row, column, cell, painter.font()));
    return true;
}

// Forgets any earlier drop target and keeps the press position. onMouseDrag then skips an event at
// that same point, and showZIVGridContextualMenu opens the menu there.
bool ZIVGridListbox::onMouseDown(qint64 x, qint64 y, bool contextual, bool alt)
{
    m_targetDropRow = -1;
    m_mouseLastX = x;
    m_mouseLastY = y;
    return handleMouseClick(x, y, contextual, alt);
}

// During an Alt-move, the target follows the pointer and both the old target row and the list are
// redrawn. Otherwise, while no editor is open, dragging selects the row under the pointer.
void ZIVGridListbox::onMouseDrag(qint64 x, qint64 y)
{
    if (x == m_mouseLastX && y == m_mouseLastY)
        return;
    if (m_allowDrag) {
        const qint64 oldTarget = m_targetDropRow;
        m_targetDropRow = findDropRow(x, y);
        invalidateRow(oldTarget);
        invalidateCell(-1, -1);
    } else if (!m_activeCellFlag) {
        const qint64 row = cellFromPoint(x, y).row;
        if (row != m_selectedRow) {
            const qint64 oldRow = m_selectedRow;
            selectRow(row);
            invalidateRow(oldRow);
            invalidateRow(row);
        }
    }
    m_mouseLastX = x;
    m_mouseLastY = y;
}

// Entering or leaving clears the owner's hover feedback with (-1, -1).
void ZIVGridListbox::onMouseEnter()
{
    owner().updateDisplay(-1, -1);
}

void ZIVGridListbox::onMouseExit()
{
    owner().updateDisplay(-1, -1);
}

// Only moves with no button held arrive here; mouseMoveEvent sends left-button moves to
// onMouseDrag.
void ZIVGridListbox::onMouseMove(qint64 x, qint64 y)
{
    owner().updateDisplay(x, y);
}

// A release that ends no move stores the notes of the last selected row. The owner hears mouseUp
// after either path.
void ZIVGridListbox::onMouseUp(qint64 x, qint64 y)
{
    // The move ends with this release even when the drop fails.
    const bool moving = m_allowDrag;
    const qint64 target = m_targetDropRow;
    m_allowDrag = false;
    m_targetDropRow = -1;
    m_mouseLastX = -1;
    m_mouseLastY = -1;
    if (moving) {
        handleDrop(target);
        invalidateCell(-1, -1);
    } else {
        updateNotes();
    }
    emit mouseUp(x, y);
}

void ZIVGridListbox::resetCellCoordinates()
{
    m_mouseMoveCellX = -1;
    m_mouseMoveCellY = -1;
}

// The row counts whole row heights from the first visible row, and the column adds widths until a
// right edge passes the point. Example: with row height 20, scroll position 3 and y = 45, the row
// is 5. With widths 100 and 50 and x = 120, the column is 1. A point left of the content or past
// the last column keeps the column that Cell starts with.
ZIVGridListbox::Cell ZIVGridListbox::cellFromPoint(qint64 x, qint64 y) const
{
    Cell cell;
    const qint64 height = defaultRowHeight();
    cell.row = scrollPosition() + (height == 0 ? 0 : y / height);

    const qint64 position = x + scrollPositionX();
    if (position < 0)
        return cell;
    qint64 rightEdge = 0;
    for (int column = 0; column < columnCount(); ++column) {
        rightEdge += columnWidth(column);
        if (rightEdge > position) {
            cell.column = column;
            break;
        }
    }
    return cell;
}

// Opens at the last press, which is in viewport coordinates, with Shift read as held now rather
// than at the press.
void ZIVGridListbox::showZIVGridContextualMenu(qint64 row, qint64 column)
{
    showContextualMenu(row, column, viewport()->mapToGlobal(QPoint(int(m_mouseLastX), int(m_mouseLastY))),
                       QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
}

// Nothing opens while a name editor is active, on rows outside 1 to n, on the diagonal, on a
// locked matrix's values, or on name columns of an alternatives matrix. The row, column and Shift
// are stored before these checks, but menuType only once a menu is built. A presenter set with
// setMenuPresenter replaces the platform's. Even when no action is chosen, the result goes to
// handleZIVGridContextualMenu, which resets the state.
void ZIVGridListbox::showContextualMenu(qint64 row, qint64 column, const QPoint &globalPos, bool shiftHeld)
{
    if (m_activeCellFlag)
        return;
    QMenu menu(this);
    m_menuInfo.menuRow = row;
    m_menuInfo.menuColumn = column;
    m_menuInfo.shiftHeld = shiftHeld;

    const ZIVMatrixPtr current = requireMatrix();
    const qint64 n = current->getRowCount();
    if (row < 1 || row > n)
        return;
    if (column >= 1 && column <= n) {
        if (row == column || current->isLocked())
            return;
        dataContextualMenu(menu, m_menuInfo.shiftHeld);
        m_menuInfo.menuType = JudgementMenu;
    } else if (column == 0 || column == n + 1 || column == n + 2) {
        if (current->isAlternativeMatrix())
            return;
        itemContextualMenu(menu, row - 1);
        m_menuInfo.menuType = ItemMenu;
    } else {
        return;
    }

    ContextMenuPresenter &presenter = m_menuPresenter ? *m_menuPresenter : ContextMenuPresenter::platform();
    QAction *chosen = presenter.present(menu, globalPos);
    handleZIVGridContextualMenu(chosen);
}

// The menu state and the owner's buttons are reset whether or not anything was chosen. Value
// commands take grid row and column, while item commands take the item index row - 1.
void ZIVGridListbox::handleZIVGridContextualMenu(QAction *chosen)
{
    if (chosen) {
        const qint64 tag = chosen->data().toLongLong();
        if (m_menuInfo.menuType == JudgementMenu)
            handleDataContextualMenu(tag, m_menuInfo.menuRow, m_menuInfo.menuColumn);
        else if (m_menuInfo.menuType == ItemMenu)
            handleItemContextualMenu(tag, m_menuInfo.menuRow - 1);
    }
    m_menuInfo.menuType = NoMenu;
    m_menuInfo.menuColumn = -1;
    m_menuInfo.menuRow = -1;
    m_menuInfo.shiftHeld = false;
    owner().updateButtonStates();
}

// r, c is the cell as clicked, and Shift sends a scale value to the mirrored cell c, r. Clear
// zeroes c, r. Invert copies a value of 3 at r, c into c, r. For 0.25 at r, c, it copies c, r's
// value, truncated to a whole number, into r, c. A value of 0 is left alone. Tags outside 1 to
// ClearTag do nothing, and the before copies precede every change so that the undo step restores
// it.
void ZIVGridListbox::handleDataContextualMenu(qint64 tag, qint64 row, qint64 column)
{
    if (tag < 1 || tag > ClearTag)
        return;
    ZIVGridOwner &window = owner();
    const ZIVMatrixPtr current = requireMatrix();
    const ZIVGridOwner::BeforeCopies before = window.takeBeforeCopies();
    const qint64 r = row - 1;
    const qint64 c = column - 1;

    QString recordName;
    if (tag == ClearTag) {
        recordName = QStringLiteral("Clear Value");
        current->setValue(c, r, 0);
    } else if (tag == InvertTag) {
        recordName = QStringLiteral("Invert Value");
        const double value = current->getValue(r, c);
        if (value >= 1)
            current->setValue(c, r, qint64(value));
        else if (value > 0)
            current->setValue(r, c, qint64(current->getValue(c, r)));
    } else {
        recordName = QStringLiteral("Change Value");
        if (m_menuInfo.shiftHeld)
            current->setValue(c, r, tag);
        else
            current->setValue(r, c, tag);
    }

    window.updateMatrix();
    window.updateDisplay(-1, -1);
    window.setDirtyState(true);
    window.undoPushMatrix(recordName, before, {});
    setFocus();
}

// Notes are stored first. Every command then redraws, marks the document and hands the focus back
// to the grid.
void ZIVGridListbox::handleItemContextualMenu(qint64 tag, qint64 itemIndex)
{
    if (tag < CreateSubmatrixTag || tag > ShowAlternativesTag)
        return;
    ZIVGridOwner &window = owner();
    const ZIVMatrixPtr current = requireMatrix();
    // Notes typed for the selected row go into it before any command can
    // renumber the rows under the notes field.
    updateNotes();
    switch (tag) {
    case CreateSubmatrixTag:
        window.createSubmatrix(current, itemIndex);
        break;
    case DeleteRowTag:
        window.deleteButtonAction(itemIndex, true);
        break;
    case DeleteSubmatrixTag:
        window.deleteButtonAction(itemIndex, false);
        break;
    case ShowParentTag:
        window.moveToMatrix(current->getParentId());
        break;
    case ShowChildTag:
        window.moveToMatrix(current->getChild(itemIndex));
        break;
    case ShowAlternativesTag:
        window.moveToMatrix(current->getItem(itemIndex)->getAlternateMatrixId());
        break;
    }
    window.updateDisplay(-1, -1);
    window.setDirtyState(true);
    setFocus();
}

// Scale entries get tags 1 to 9 in order, with the reciprocal captions while Shift is held; Invert
// and Clear Entry follow them.
void ZIVGridListbox::dataContextualMenu(QMenu &menu, bool shiftHeld) const
{
    qint64 tag = 1;
    for (const ScaleCaption &caption : scaleCaptions)
        ZIVUtilities::addMenuItem(&menu, QString::fromLatin1(shiftHeld ? caption.withShift : caption.plain), tag++);
    ZIVUtilities::addMenuItem(&menu, QStringLiteral("-"));
    ZIVUtilities::addMenuItem(&menu, QStringLiteral("Invert"), qint64(InvertTag));
    ZIVUtilities::addMenuItem(&menu, QStringLiteral("Clear Entry"), qint64(ClearTag));
}

// An item whose getChild is not 0 offers its child and the two deletions. Any other item offers
// its alternatives and creating a submatrix. The editing entries appear only when the matrix is
// unlocked, and Show Parent Matrix only when the parent id is not -1.
void ZIVGridListbox::itemContextualMenu(QMenu &menu, qint64 itemIndex) const
{
    const ZIVMatrixPtr current = requireMatrix();
    const bool unlocked = !current->isLocked();
    if (current->getParentId() != -1)
        ZIVUtilities::addMenuItem(&menu, QStringLiteral("Show Parent Matrix"), qint64(ShowParentTag));
    if (current->getChild(itemIndex) != 0) {
        ZIVUtilities::addMenuItem(&menu, QStringLiteral("Show Child Matrix"), qint64(ShowChildTag));
        if (unlocked) {
            ZIVUtilities::addMenuItem(&menu, QStringLiteral("-"));
            ZIVUtilities::addMenuItem(&menu, QStringLiteral("Delete Row"), qint64(DeleteRowTag));
            ZIVUtilities::addMenuItem(&menu, QStringLiteral("Delete Submatrix"), qint64(DeleteSubmatrixTag));
        }
    } else {
        ZIVUtilities::addMenuItem(&menu, QStringLiteral("Show Alternatives Matrix"), qint64(ShowAlternativesTag));
        if (unlocked) {
            ZIVUtilities::addMenuItem(&menu, QStringLiteral("-"));
            ZIVUtilities::addMenuItem(&menu, QStringLiteral("Create Submatrix"), qint64(CreateSubmatrixTag));
            ZIVUtilities::addMenuItem(&menu, QStringLiteral("Delete Row"), qint64(DeleteRowTag));
        }
    }
}

// Returns false only when the press lands on a name cell it opens for editing, so mousePressEvent
// forwards the press to the editor. A right press opens a menu and leaves the selection as it is.
// Alt starts a move even on a locked matrix, and the lock cancels it at the end. A press outside
// rows 1 to n deselects. Any press away from the active editor's cell closes it and refreshes the
// matrix.
bool ZIVGridListbox::handleMouseClick(qint64 x, qint64 y, bool contextual, bool alt)
{
    const ZIVMatrixPtr current = matrix();
    const bool locked = current && current->isLocked();
    const qint64 n = current ? current->getRowCount() : 0;
    const Cell cell = cellFromPoint(x, y);
    m_allowDrag = false;

    bool result = true;
    if (cell.row >= 1 && cell.row <= n) {
        // Column n + 1 is not a name cell here, so it opens no editor.
        const bool nameCell = cell.column == 0 || cell.column == n + 2;
        const bool alternatives = current->isAlternativeMatrix();
        if (contextual) {
            // Names in an alternatives matrix have no menu.
            if (nameCell && alternatives)
                return true;
            showZIVGridContextualMenu(cell.row, cell.column);
        } else {
            if (!alternatives && alt) {
                // The move renumbers the rows under an open name editor: its
                // text goes into its own row before any row moves.
                if (m_activeCellFlag || isEditing())
                    editItem(-1, -1);
                m_targetDropRow = findDropRow(x, y);
                m_allowDrag = true;
            } else if (!alternatives && !locked && nameCell) {
                const bool editorHere =
                    m_activeCellFlag && cell.row == m_selectedRow && cell.column == m_activeColumn;
                if (!editorHere)
                    editItem(cell.row, cell.column);
                result = false;
            }
            updateNotes();
            selectRow(cell.row);
        }
    } else {
        updateNotes();
        selectRow(-1);
    }

    if (cell.row != m_selectedRow || cell.column != m_activeColumn) {
        editItem(-1, -1);
        owner().updateMatrix();
    }
    if (locked)
        m_allowDrag = false;
    return result;
}

// Returns the row to insert before, by rounding to the nearer row boundary. With height 20 and no
// scroll, y = 25 lies in row 1, whose middle is 30, so the result is 1. y = 35 gives 2.
qint64 ZIVGridListbox::findDropRow(qint64 x, qint64 y) const
{
    const qint64 row = cellFromPoint(x, y).row;
    const qint64 height = defaultRowHeight();
    const qint64 top = (row - scrollPosition()) * height;
    const qint64 middle = qint64(double(top) + double(height) * 0.5);
    return middle < y ? row + 1 : row;
}

// Rows outside 1 to n clear the selection and tell the owner each time. Choosing the selected row
// again does nothing, so processSelect runs once per change. m_lastSelectedItem keeps the item
// index row - 1 for updateNotes.
void ZIVGridListbox::selectRow(qint64 row)
{
    if (row < 1 || row > rowCountOfMatrix()) {
        owner().processDeselect();
        setListIndex(-1);
        m_selectedRow = -1;
        m_lastSelectedItem = -1;
        invalidateCell(-1, -1);
        return;
    }
    if (row == m_selectedRow)
        return;
    invalidateRow(m_selectedRow);
    m_selectedRow = row;
    owner().processSelect();
    m_lastSelectedItem = row - 1;
    invalidateRow(row);
}

// The target is clamped to lowest..highest. Its line runs along the bottom of row target - 1 and
// the top of row target, so the two halves meet at the boundary. In column 0, a 6-pixel circle is
// split the same way across the two cells.
void ZIVGridListbox::drawDragIndicator(QPainter &painter, const QSize &cell, qint64 row, qint64 column,
                                       qint64 lowest, qint64 highest) const
{
    if (!m_allowDrag)
        return;
    const qint64 target = std::min(std::max(m_targetDropRow, lowest), highest);
    const qint64 width = cell.width();
    const qint64 height = cell.height();
    QPen pen(dragIndicator);
    pen.setWidth(1);
    if (row == target - 1) {
        painter.setPen(pen);
        const qint64 lineY = height - 1;
        if (column == 0) {
            drawDragLine(painter, 6, lineY, width, lineY);
            drawDragOval(painter, 1, height - 2, 6, 6);
        } else {
            drawDragLine(painter, 0, lineY, width, lineY);
        }
    } else if (row == target) {
        painter.setPen(pen);
        if (column == 0) {
            drawDragLine(painter, 6, 1, width, 1);
            drawDragOval(painter, 1, -3, 6, 6);
        } else {
            drawDragLine(painter, 0, 1, width, 1);
        }
    }
}

// s is the selected item index, and d is the insertion row clamped to 1 to n + 1. d = s + 1 means
// before the item's own row, so nothing moves. Moving down loses one slot: s = 0 with d = 3 gives
// t = 1. Moving up does not: s = 2 with d = 1 gives t = 0. Afterwards, each child matrix takes its
// item's new index, so children follow their rows.
void ZIVGridListbox::handleDrop(qint64 insertionPoint)
{
    ZIVGridOwner &window = owner();
    const ZIVMatrixPtr current = requireMatrix();
    if (current->isLocked() || rowCount() < 3)
        return;
    const qint64 n = current->getRowCount();
    const qint64 d = std::clamp<qint64>(insertionPoint, 1, n + 1);
    const qint64 s = window.getSelectedGridRow();
    if (d == s + 1 || s < 0 || s > n - 1)
        return;

    const ZIVGridOwner::BeforeCopies before = window.takeBeforeCopies();
    const qint64 t = s < d - 1 ? d - 2 : d - 1;
    current->moveRow(s, t);
    selectRow(t + 1);
    for (qint64 i = 0; i < n; ++i) {
        const qint64 child = current->getChild(i);
        if (child >= 1)
            window.getMatrix(child)->setParentIndex(i);
    }
    window.updateMatrix();
    window.resetNavigationGrids(current->getId());
    window.setDirtyState(true);
    window.undoPushMatrix(QStringLiteral("Move"), before, {});
}

// The sum of all column widths, the same widths that cellFromPoint walks.
qint64 ZIVGridListbox::calculateMaxWidth() const
{
    qint64 width = 0;
    for (int column = 0; column < columnCount(); ++column)
        width += columnWidth(column);
    return width;
}

// A negative row or column closes any editor and clears the active cell. Otherwise the old editor
// closes before the new one opens. The list index is reset either way, so the selection lives only
// in m_selectedRow.
void ZIVGridListbox::editItem(qint64 row, qint64 column)
{
    if (row < 0 || column < 0) {
        m_activeRow = -1;
        m_activeColumn = -1;
        m_activeCellFlag = false;
        closeCellEditor();
    } else {
        closeCellEditor();
        m_activeRow = row;
        m_activeColumn = column;
        m_activeCellFlag = true;
        editCell(int(row), int(column));
    }
    setListIndex(-1);
}

// Stores notes only while the last selected index is still below the matrix's row count: with 3
// rows, index 3 is skipped.
void ZIVGridListbox::updateNotes()
{
    if (m_lastSelectedItem >= 0 && m_lastSelectedItem <= rowCountOfMatrix() - 1)
        owner().storeNotes(m_lastSelectedItem);
}

// The grid selects single rows, so the count is 0 or 1.
qint64 ZIVGridListbox::getSelectCount() const
{
    return m_selectedRow >= 0 ? 1 : 0;
}

qint64 ZIVGridListbox::getSelectedRow() const
{
    return m_selectedRow;
}

qint64 ZIVGridListbox::getLastSelectedItem() const
{
    return m_lastSelectedItem;
}

void ZIVGridListbox::drawDragLine(QPainter &painter, qint64 x1, qint64 y1, qint64 x2, qint64 y2) const
{
    painter.drawLine(int(x1), int(y1), int(x2), int(y2));
}

void ZIVGridListbox::drawDragOval(QPainter &painter, qint64 x, qint64 y, qint64 width, qint64 height) const
{
    painter.setBrush(Qt::NoBrush);
    // Qt's outline covers width + 1 pixels; the oval stays inside its rectangle.
    painter.drawEllipse(int(x), int(y), int(width) - 1, int(height) - 1);
}

// An owner that is a QObject is watched through a guarded pointer and reads as nullptr once it is
// destroyed. Any other owner is returned as it was set.
ZIVGridOwner *ZIVGridListbox::win() const
{
    return m_winIsObject && m_winObject.isNull() ? nullptr : m_win;
}

void ZIVGridListbox::setWin(ZIVGridOwner *win)
{
    m_win = win;
    m_winObject = dynamic_cast<QObject *>(win);
    m_winIsObject = !m_winObject.isNull();
}

// The grid does not delete the presenter; null returns to the platform's presenter.
void ZIVGridListbox::setMenuPresenter(ContextMenuPresenter *presenter)
{
    m_menuPresenter = presenter;
}

// Enter and leave run through UnhandledError::guard; the event then always reaches the list.
bool ZIVGridListbox::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Enter)
        UnhandledError::guard([this] { onMouseEnter(); });
    else if (event->type() == QEvent::Leave)
        UnhandledError::guard([this] { onMouseExit(); });
    return ListBox::viewportEvent(event);
}

// The frame is drawn over the list's painting, only while the grid has the focus and
// showCurrentCell has turned it on. An inset of half the 2-pixel pen keeps the whole frame inside
// the cell.
void ZIVGridListbox::paintEvent(QPaintEvent *event)
{
    ListBox::paintEvent(event);
    const QModelIndex cell = currentIndex();
    if (!hasFocus() || !m_currentCellShown || !cell.isValid() || m_closeZIVGridFlag)
        return;
    // The cell the keyboard acts on, framed inside its borders.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), currentCellFrame, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF area = visualRect(cell);
    const qreal inset = currentCellFrame / 2.0;
    painter.drawRect(area.adjusted(inset, inset, -inset, -inset));
}

void ZIVGridListbox::focusInEvent(QFocusEvent *event)
{
    // The window gives the grid the focus as it opens, and Qt moves the focus
    // on "by Tab" when it hides the control that had it: only a focus the Tab
    // key (or a shortcut) brought in, which Qt marks on the window, shows the
    // cell the keys go on from.
    const Qt::FocusReason reason = event->reason();
    const bool byKey = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
    if (byKey && window()->testAttribute(Qt::WA_KeyboardFocusChange))
        showCurrentCell(true);
    ListBox::focusInEvent(event);
}

// The navigation keys turn the frame on before the list moves the current cell. The menu event is
// placed at the current cell's centre, or at the grid's centre when there is none, and is handled
// by contextMenuEvent.
void ZIVGridListbox::keyPressEvent(QKeyEvent *event)
{
    // Qt makes a contextual-menu event of the Menu key on some platforms
    // only, and of Shift+F10 on none; the grid makes one of either itself.
    // The Shift of Shift+F10 names the key: it asks for no reciprocals.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool menuKey = event->key() == Qt::Key_Menu;
    const bool shiftF10 = event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            showCurrentCell(true);
            break;
        default:
            break;
        }
        ListBox::keyPressEvent(event);
        return;
    }
    event->accept();
    const QModelIndex cell = currentIndex();
    const QPoint position = cell.isValid() ? viewport()->mapTo(this, visualRect(cell).center()) : rect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, position, mapToGlobal(position),
                                shiftF10 ? Qt::NoModifier : modifiers);
    QCoreApplication::sendEvent(this, &menuEvent);
}

// Mouse-made events are ignored. The keyboard menu acts on the current cell, scrolled into view,
// and Shift with the Menu key asks for the reciprocal captions.
void ZIVGridListbox::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    const QModelIndex cell = currentIndex();
    if (event->reason() == QContextMenuEvent::Mouse || !cell.isValid() || m_closeZIVGridFlag)
        return;
    scrollTo(cell);
    // Below the cell's left edge, so that the cell stays in sight.
    const QRect area = visualRect(cell);
    showContextualMenu(cell.row(), cell.column(), viewport()->mapToGlobal(area.bottomLeft()),
                       event->modifiers().testFlag(Qt::ShiftModifier));
}

QItemSelectionModel::SelectionFlags ZIVGridListbox::selectionCommand(const QModelIndex &, const QEvent *) const
{
    // The grid keeps its own row selection; the keys move only the current
    // cell.
    return QItemSelectionModel::NoUpdate;
}

// Automatic scrolling is off only around the change and is restored afterwards.
void ZIVGridListbox::makeCurrent(const QModelIndex &cell)
{
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

// Only the current cell's rectangle, where the frame lies, is repainted.
void ZIVGridListbox::showCurrentCell(bool shown)
{
    if (shown == m_currentCellShown)
        return;
    m_currentCellShown = shown;
    const QModelIndex cell = currentIndex();
    if (cell.isValid())
        viewport()->update(visualRect(cell));
}

// m_pressHeld ties later moves and the release to a press the grid has taken. A persistent index
// follows the pressed cell through row changes made while the press is handled. The focus is taken
// only when no editor is active, so an open editor keeps it.
void ZIVGridListbox::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_pressHeld = true;
    // A pointer user sees the cells as pressed, not a frame for the keys.
    showCurrentCell(false);
    const QPoint position = event->position().toPoint();
    const QPersistentModelIndex pressed = indexAt(position);
    const bool handled = onMouseDown(position.x(), position.y(), event->button() == Qt::RightButton,
                                     event->modifiers().testFlag(Qt::AltModifier));
    // The pressed cell is the one the keyboard goes on from. It becomes
    // current only once the press has been handled: Qt would close an open
    // name editor on the change, where the press decides that itself. The
    // press works on the cells as they lie, so nothing scrolls.
    if (pressed.isValid() && !m_closeZIVGridFlag)
        makeCurrent(pressed);
    if (!handled) {
        // The press opened the name editor: passed on, it places the caret
        // where it fell.
        if (QLineEdit *editor = cellEditor()) {
            QMouseEvent forwarded(event->type(), editor->mapFrom(viewport(), event->position()),
                                  event->globalPosition(), event->button(), event->buttons(), event->modifiers());
            QCoreApplication::sendEvent(editor, &forwarded);
        }
    } else if (!m_activeCellFlag && !m_closeZIVGridFlag) {
        setFocus(Qt::MouseFocusReason);
    }
}

// A double click counts as one more press, which ends in the same single release.
void ZIVGridListbox::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

// Moves with only buttons other than the left one held are dropped.
void ZIVGridListbox::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint position = event->position().toPoint();
    if (m_pressHeld && event->buttons().testFlag(Qt::LeftButton))
        onMouseDrag(position.x(), position.y());
    else if (event->buttons() == Qt::NoButton)
        onMouseMove(position.x(), position.y());
}

// A release without a press the grid has taken is ignored.
void ZIVGridListbox::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_pressHeld)
        return;
    m_pressHeld = false;
    const QPoint position = event->position().toPoint();
    onMouseUp(position.x(), position.y());
}

// Throws NilObjectException when there is no owner, or when a watched owner has been destroyed.
ZIVGridOwner &ZIVGridListbox::owner() const
{
    ZIVGridOwner *window = win();
    if (!window)
        throw NilObjectException(QStringLiteral("The comparison grid has no window."));
    return *window;
}

// Returns null rather than throwing, for painting and for checks that may run without an owner or
// a matrix.
ZIVMatrixPtr ZIVGridListbox::matrix() const
{
    ZIVGridOwner *window = win();
    return window ? window->currentMatrix() : nullptr;
}

ZIVMatrixPtr ZIVGridListbox::requireMatrix() const
{
    ZIVMatrixPtr current = owner().currentMatrix();
    if (!current)
        throw NilObjectException(QStringLiteral("The grid shows no matrix."));
    return current;
}

// 0 without a matrix, so selectRow then treats every row as outside and deselects.
qint64 ZIVGridListbox::rowCountOfMatrix() const
{
    const ZIVMatrixPtr current = matrix();
    return current ? current->getRowCount() : 0;
}

// Negative rows such as -1, and rows past the list, are skipped, so callers may pass old
// selections and targets unchecked.
void ZIVGridListbox::invalidateRow(qint64 row)
{
    if (row >= 0 && row < rowCount())
        invalidateCell(int(row), -1);
}
