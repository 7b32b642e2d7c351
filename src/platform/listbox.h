#pragma once

#include <QPointer>
#include <QTableWidget>

#include <functional>

class QLineEdit;
class QPainter;

// A table of text cells drawn by the program: the comparison grid, the list of
// alternatives, the snapshot list and the global-priorities table stand on it.
//
// Each cell has a text, a tag, a border style on each of its four sides, bold
// and italic, and an alignment; each row has a tag. A cell is painted in a
// fixed order: its background (cellBackgroundPaintEvent), then its text
// (cellTextPaintEvent), then its borders. Both paint hooks get a painter whose
// origin is the cell's top-left corner and whose clip is the cell, with the
// cell's font and text colour already set; answering true means the hook drew
// and the list draws nothing of its own for that step. The background hook is
// also called for the empty rows that fill the view below the last row (row ≥
// rowCount()), never the text hook.
//
// Text and background always come as a pair, so that the text reads whatever
// the palette: on the palette's own background (and selection) the text has
// the palette's text colour; a background hook that gives a cell a colour of
// its own fills it with fillCellBackground, and the text step then starts with
// the text colour that reads on that fill (SystemColors::textOn).
//
// The vertical scroll position counts rows, the horizontal one pixels. Rows
// have one uniform height. There is no heading row unless setHasHeading(true).
//
// In-place editing: editCell() opens a line editor on any cell; a user opens
// one only on a column made editable (Tab in an editor moves the edit on only
// to such a column). When the editor closes, however it closes, its text is
// written into the cell before cellLostFocusEvent runs, and Tab opens the next
// cell's editor only after that. The editor holds one line: a line break
// typed or pasted into it becomes a blank.
//
// Keys: Tab and Shift+Tab move the focus to the window's next or previous
// control, never through the cells; the arrow and page keys move the current
// cell.
//
// Row dragging (setDragReorderRows): the user drags a row to a gap between
// rows; the list reports the row's new index, the one it holds once it has
// moved (a row at 1 dropped in the gap before row 4 reports 3), and then moves
// the row itself unless the handler says it did.
//
// Cell accessors throw OutOfBoundsException for a row or column outside the
// list. No exception leaves an event handler of the list: those that reach it
// go to UnhandledError::handle.
class ListBox : public QTableWidget
{
    Q_OBJECT

public:
    // Border style codes, one per cell side.
    enum BorderStyle {
        BorderDefault = 0,     // the grid line where grid lines are on, else nothing
        BorderNone = 1,
        BorderThinDotted = 2,
        BorderThinSolid = 3,
        BorderThickSolid = 4,
        BorderDoubleThinSolid = 5,
    };

    // Owner handlers of the paint steps: answer true when they drew.
    using BackgroundPaintHandler = std::function<bool(QPainter &painter, int row, int column, const QRect &cell)>;
    using TextPaintHandler =
        std::function<bool(QPainter &painter, int row, int column, const QRect &cell, int x, int y)>;
    // Owner handler of a press on a cell: answer true to swallow the click it
    // begins, the moves and the release too (no selection, no editing).
    using CellClickHandler = std::function<bool(int row, int column, int x, int y)>;
    // Owner handler of a finished row drag: answer true when it moved the row
    // itself, false to let the list move it.
    using DragReorderHandler = std::function<bool(int newPosition, int parentRow)>;

    explicit ListBox(QWidget *parent = nullptr);
    ~ListBox() override;

    // Rows.
    // Appends a row whose first cell holds the text; answers its index.
    int addRow(const QString &firstCell = QString());
    // Inserts an empty row before the given one (rowCount() appends).
    void insertListRow(int row);
    // Removes every row.
    void deleteAllRows();
    QVariant rowTag(int row) const;
    void setRowTag(int row, const QVariant &tag);

    // Cells.
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    QVariant cellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant &tag);
    // The border style code of one side of a cell. An unknown code draws as
    // BorderDefault.
    int cellBorder(int row, int column, Qt::Edge side) const;
    void setCellBorder(int row, int column, Qt::Edge side, int style);
    bool cellBold(int row, int column) const;
    void setCellBold(int row, int column, bool bold);
    bool cellItalic(int row, int column) const;
    void setCellItalic(int row, int column, bool italic);
    // The cell's own alignment; none (Qt::Alignment()) follows the column's.
    Qt::Alignment cellAlignment(int row, int column) const;
    void setCellAlignment(int row, int column, Qt::Alignment alignment);
    // Sets every cell at once: empty text, every border BorderNone, the
    // column's alignment, bold and italic off; tags stay. Sends no per-cell
    // change signals and repaints once.
    void resetAllCells();

    // Columns.
    Qt::Alignment columnAlignment(int column) const;
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // Whether a user's click on a selected row, or the edit key, opens the
    // editor on this column's cells.
    bool columnEditable(int column) const;
    void setColumnEditable(int column, bool editable);
    // The horizontal heading above the columns.
    void setHasHeading(bool hasHeading);

    // Looks.
    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);
    void setGridLines(bool horizontal, bool vertical);
    // Repaints one cell; -1 for the column repaints the whole row, -1 for the
    // row the whole list.
    void invalidateCell(int row, int column);

    // Selection.
    // The first selected row, or -1.
    int listIndex() const;
    // Selects only that row; -1 (or any row outside the list) selects none.
    void setListIndex(int row);
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    int selCount() const;

    // Scrolling.
    int scrollPosition() const;
    void setScrollPosition(int row);
    int scrollPositionX() const;
    void setScrollPositionX(int pixels);

    // In-place editing.
    // Opens the editor on the cell, closing (and committing) an open one first.
    void editCell(int row, int column);
    // Commits and closes the open editor, if any; cellLostFocusEvent runs
    // before this returns.
    void closeCellEditor();
    bool isEditing() const;
    // The cell of the open editor; -1 while none is open.
    int editRow() const;
    int editColumn() const;
    // The open editor, or nullptr.
    QLineEdit *cellEditor() const;

    // Row dragging.
    bool dragReorderRows() const { return m_dragReorderRows; }
    void setDragReorderRows(bool enabled);

    // Fills the area of the cell being painted with the colour, from a
    // background hook: the cell's text is then drawn in the colour that reads
    // on it, unless the text hook sets a colour of its own.
    void fillCellBackground(QPainter &painter, const QRect &area, const QColor &color);

    // Owner handlers; an empty one removes it.
    void setCellBackgroundPaintHandler(BackgroundPaintHandler handler);
    void setCellTextPaintHandler(TextPaintHandler handler);
    void setCellClickHandler(CellClickHandler handler);
    void setDragReorderHandler(DragReorderHandler handler);

    // The text of that cell as it is drawn in the font: whole when it fits
    // between the cell's paddings, else cut and ended with "…".
    QString shownText(int row, int column, const QRect &cell, const QFont &font) const;
    // Where the cell's shown text is drawn for its alignment: x of its left
    // edge and y of its baseline, in the cell's coordinates.
    QPoint textPosition(int row, int column, const QRect &cell, const QFont &font) const;
    // Draws the cell; the delegate calls this for every visible cell.
    void paintCell(QPainter &painter, int row, int column, const QRect &cell, const QPalette &palette);

signals:
    // The editor opened on a cell and has the focus.
    void cellGotFocus(int row, int column);
    // The user changed the editor's text.
    void cellTextChange(int row, int column);
    // The editor closed; the cell already holds its text.
    void cellLostFocus(int row, int column);
    // The user finished an edit with Return.
    void cellAction(int row, int column);
    // A row drag started on that row.
    void dragRow(int row);
    // A row drag ended with a move; the list already shows the new order.
    void dropObject();

protected:
    // The paint steps; the default implementations call the owner's handler
    // and answer false without one.
    virtual bool cellBackgroundPaintEvent(QPainter &painter, int row, int column, const QRect &cell);
    virtual bool cellTextPaintEvent(QPainter &painter, int row, int column, const QRect &cell, int x, int y);
    // Editing steps; the default implementations emit the signals above.
    virtual void cellGotFocusEvent(int row, int column);
    virtual void cellTextChangeEvent(int row, int column);
    virtual void cellLostFocusEvent(int row, int column);
    // A press on a cell; the default asks the owner's handler.
    virtual bool cellClickEvent(int row, int column, int x, int y);
    // A finished row drag; the default asks the owner's handler.
    virtual bool dragReorderRowsEvent(int newPosition, int parentRow);

    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

protected slots:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class ListBoxDelegate;

    void checkCell(int row, int column) const;
    void checkRow(int row) const;
    void checkColumn(int column) const;
    QItemSelection rowSelection(int row) const;
    QTableWidgetItem *cellItem(int row, int column);
    QVariant cellData(int row, int column, int role) const;
    void setCellData(int row, int column, int role, const QVariant &value);
    void editorCreated(QLineEdit *editor, int row, int column);
    void drawBorders(QPainter &painter, int row, int column, const QRect &cell) const;
    // The bottom edge of the last row in the view, 0 without rows.
    int rowsBottom() const;
    int dropGapAt(int y) const;
    void endRowDrag();
    void finishRowDrag(int from, int gap);
    void moveListRow(int from, int to);

    QList<Qt::Alignment> m_columnAlignments;
    QList<bool> m_editableColumns;
    bool m_horizontalLines = false;
    bool m_verticalLines = false;

    QPointer<QLineEdit> m_editor;
    int m_editRow = -1;
    int m_editColumn = -1;
    // editCell() is opening an editor, which any column may take.
    bool m_programEdit = false;

    bool m_dragReorderRows = false;
    int m_pressRow = -1;
    QPoint m_pressPosition;
    // The owner swallowed the press of the click that is going on.
    bool m_pressTaken = false;
    bool m_draggingRow = false;
    int m_dropGap = -1;

    // The colour the background hook filled the cell being painted with;
    // invalid while it keeps the palette's background.
    QColor m_cellFill;

    BackgroundPaintHandler m_backgroundHandler;
    TextPaintHandler m_textHandler;
    CellClickHandler m_clickHandler;
    DragReorderHandler m_reorderHandler;
};
