#pragma once

#include "listbox.h"
#include "zivmatrix.h"

#include <QPointer>

class ContextMenuPresenter;
class QAction;
class QMenu;
class ZIVGridOwner;

// The pairwise-comparison grid of the document window: shows the window's
// current matrix as a square table whose cells it paints itself, keeps its own
// row selection, edits row names in place, reports the cell under the pointer,
// offers the judgement and item menus and moves rows dragged with Alt held.
//
// The grid never fills itself: its owner window shapes and fills it from the
// current matrix and is called again after every change. For a matrix of n
// rows, grid row r and grid column c (1 … n) stand for item r - 1 and c - 1;
// row 0 and columns 0 and n + 2 carry the names, column n + 1 the priorities,
// cell (n + 1, 1) the consistency ratio. The grid holds no copy of the matrix:
// n, judgements, locks and the ratio are read from it when needed.
//
// From the keyboard: the arrow, page, Home and End keys move a current cell,
// and the Menu key or Shift+F10 opens that cell's menu as a right click on it
// would. A press on a cell makes it current too. The current cell is framed
// while the grid has the focus and only for keyboard use: once the keys have
// moved it or Tab has brought the focus in, until the next press.
//
// Operations that need the owner raise NilObjectException until one is set.
// Errors inside the list's events go to the list's unhandled-error boundary.
class ZIVGridListbox : public ListBox
{
    Q_OBJECT

public:
    // The state of the contextual menu being shown.
    struct ContextualMenuInfo
    {
        qint64 menuType = 0; // 0 no menu, 1 item menu, 2 judgement menu
        qint64 menuRow = 0;
        qint64 menuColumn = 0;
        bool shiftHeld = false;
    };

    // A grid cell; either part may lie outside the list (see cellFromPoint).
    struct Cell
    {
        qint64 row = -1;
        qint64 column = -1;
    };

    explicit ZIVGridListbox(QWidget *parent = nullptr);
    ~ZIVGridListbox() override;

    // The control is closing: painting, typing and editing do nothing from now
    // on, and an open editor is closed. The owner window calls it as it closes.
    void closeGrid();

    // Forgets the cell last described by the owner's hover feedback.
    void resetCellCoordinates();
    // The cell under a point in viewport coordinates. The row counts from the
    // top of the list and may lie past its last row; the column is -1 left of
    // the first column and at or past the right edge of the last.
    Cell cellFromPoint(qint64 x, qint64 y) const;
    // Opens the menu the cell calls for, if any, at the pointer, and carries
    // out the choice.
    void showZIVGridContextualMenu(qint64 row, qint64 column);
    // Carries out the chosen entry (nullptr: dismissed), then resets the menu
    // state and has the owner refresh its buttons.
    void handleZIVGridContextualMenu(QAction *chosen);
    // A judgement command (tags 1–11) on the cell, recorded for undo.
    void handleDataContextualMenu(qint64 tag, qint64 row, qint64 column);
    // An item command (tags 1–6) on the row of that item index.
    void handleItemContextualMenu(qint64 tag, qint64 itemIndex);
    // Appends the judgement menu's entries; with Shift the reciprocal captions.
    void dataContextualMenu(QMenu &menu, bool shiftHeld) const;
    // Appends the item menu's entries for that row of the current matrix.
    void itemContextualMenu(QMenu &menu, qint64 itemIndex) const;
    // Routes a press on the cells; false lets the list pass the press on to
    // the in-place editor. `contextual` and `alt` tell how the press was made.
    // An Alt-press that starts a row move first closes (and commits) an open
    // name editor.
    bool handleMouseClick(qint64 x, qint64 y, bool contextual, bool alt);
    // The grid row a dragged row would be inserted before.
    qint64 findDropRow(qint64 x, qint64 y) const;
    // Selects grid row 1 … n; any other value selects none.
    void selectRow(qint64 row);
    // Draws the part of the row-move mark that falls in this cell.
    void drawDragIndicator(QPainter &painter, const QSize &cell, qint64 row, qint64 column, qint64 lowest,
                           qint64 highest) const;
    // Moves the selected row to the insertion point and records "Move".
    void handleDrop(qint64 insertionPoint);
    // The sum of all column widths.
    qint64 calculateMaxWidth() const;
    // Opens the in-place editor on that cell; -1 for either argument closes it.
    void editItem(qint64 row, qint64 column);
    // Has the owner store the notes field into the selected item.
    void updateNotes();
    // 1 while a row is selected, else 0.
    qint64 getSelectCount() const;
    // The selected grid row, -1 for none.
    qint64 getSelectedRow() const;
    // The selected item index, -1 for none.
    qint64 getLastSelectedItem() const;
    void drawDragLine(QPainter &painter, qint64 x1, qint64 y1, qint64 x2, qint64 y2) const;
    void drawDragOval(QPainter &painter, qint64 x, qint64 y, qint64 width, qint64 height) const;

    // The owner window; set once when the window builds the grid.
    ZIVGridOwner *win() const;
    void setWin(ZIVGridOwner *win);
    // The cell last described by the owner's hover feedback, -1 for none.
    qint64 mouseMoveCellX() const { return m_mouseMoveCellX; }
    qint64 mouseMoveCellY() const { return m_mouseMoveCellY; }
    void setMouseMoveCellX(qint64 column) { m_mouseMoveCellX = column; }
    void setMouseMoveCellY(qint64 row) { m_mouseMoveCellY = row; }
    bool activeCellFlag() const { return m_activeCellFlag; }
    bool closeZIVGridFlag() const { return m_closeZIVGridFlag; }
    const ContextualMenuInfo &menuInfo() const { return m_menuInfo; }
    qint64 mouseLastX() const { return m_mouseLastX; }
    qint64 mouseLastY() const { return m_mouseLastY; }
    qint64 targetDropRow() const { return m_targetDropRow; }
    bool allowDrag() const { return m_allowDrag; }
    qint64 activeRow() const { return m_activeRow; }
    qint64 activeColumn() const { return m_activeColumn; }

    // Shows the contextual menus through this presenter (not owned); nullptr
    // goes back to the platform's menu loop.
    void setMenuPresenter(ContextMenuPresenter *presenter);

signals:
    // Raised at the end of every release, after the grid's own handling.
    void mouseUp(qint64 x, qint64 y);

protected:
    bool cellBackgroundPaintEvent(QPainter &painter, int row, int column, const QRect &cell) override;
    void cellGotFocusEvent(int row, int column) override;
    void cellLostFocusEvent(int row, int column) override;
    void cellTextChangeEvent(int row, int column) override;
    bool cellTextPaintEvent(QPainter &painter, int row, int column, const QRect &cell, int x, int y) override;
    bool onMouseDown(qint64 x, qint64 y, bool contextual, bool alt);
    void onMouseDrag(qint64 x, qint64 y);
    void onMouseEnter();
    void onMouseExit();
    void onMouseMove(qint64 x, qint64 y);
    void onMouseUp(qint64 x, qint64 y);

    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The keyboard's contextual menu (the platform's, or the grid's own for
    // the menu keys): the current cell's menu. A right click opens its menu
    // on the press instead.
    void contextMenuEvent(QContextMenuEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ZIVGridOwner &owner() const;
    // The owner's current matrix; none without an owner.
    ZIVMatrixPtr matrix() const;
    // The owner's current matrix; NilObjectException without one.
    ZIVMatrixPtr requireMatrix() const;
    qint64 rowCountOfMatrix() const;
    // The menu cycle for the cell with the menu popping up at a global point
    // and the reciprocal captions when `shiftHeld`.
    void showContextualMenu(qint64 row, qint64 column, const QPoint &globalPos, bool shiftHeld);
    // Makes the cell current without scrolling to it.
    void makeCurrent(const QModelIndex &cell);
    // Shows or hides the current cell's frame.
    void showCurrentCell(bool shown);
    void invalidateRow(qint64 row);

    bool m_activeCellFlag = false;
    qint64 m_mouseMoveCellX = -1;
    qint64 m_mouseMoveCellY = -1;
    ZIVGridOwner *m_win = nullptr;
    bool m_closeZIVGridFlag = false;
    qint64 m_lastSelectedItem = -1;
    ContextualMenuInfo m_menuInfo;
    qint64 m_selectedRow = -1;
    qint64 m_mouseLastX = 0;
    qint64 m_mouseLastY = 0;
    qint64 m_targetDropRow = 0;
    bool m_allowDrag = false;
    qint64 m_activeRow = -1;
    qint64 m_activeColumn = -1;

    // Guards m_win when the owner is a QObject, so a closed window is never used.
    QPointer<QObject> m_winObject;
    bool m_winIsObject = false;
    ContextMenuPresenter *m_menuPresenter = nullptr;
    // Whether the grid took the press that the pointer is still holding.
    bool m_pressHeld = false;
    // The keyboard has moved the current cell, or tabbed into the grid, since
    // the last press: its frame shows while the grid has the focus.
    bool m_currentCellShown = false;
};
