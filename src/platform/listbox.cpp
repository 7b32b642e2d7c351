/*
 * Shows a list as a table of rows whose cells carry text, a tag, a border style for each side,
 * bold, italic and alignment, all kept as item data in the custom roles below, with a row's tag
 * kept on its hidden vertical header item. Cells get an item only when a value is written to them:
 * reads of a cell with no item answer empty values, and every row or column argument outside the
 * list throws OutOfBoundsException. Painting runs in steps per cell (background, text, borders),
 * each of which a handler can take over; paintEvent also draws empty rows below the last one. Cell
 * edits are tracked through the editor that editorCreated records and that closeEditor clears,
 * which reports the edit's end before Tab moves it on. Rows can be dragged to a new place: a press
 * records the row, a move past the drag distance starts the drag and draws the gap it would land
 * in, and the release hands the move to a handler or moves the row itself.
 */
#include "listbox.h"

#include "elidedtext.h"
#include "errors.h"
#include "listboxdelegate.h"
#include "systemcolors.h"
#include "unhandlederror.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {

// Roles of the item data past Qt::UserRole; RowTagRole is set only on a row's vertical header
// item, the others on cells.
enum CellRole {
    TagRole = Qt::UserRole,
    BorderLeftRole,
    BorderTopRole,
    BorderRightRole,
    BorderBottomRole,
    BoldRole,
    ItalicRole,
    AlignmentRole,
    RowTagRole,
};

// Pixels kept free between a cell's left or right side and its text; a cell 100 wide elides its
// text to 92.
constexpr int textPadding = 4;

int borderRole(Qt::Edge side)
{
    // The return after the switch is reached only for a value that is none of the four edges.
    switch (side) {
    case Qt::LeftEdge:
        return BorderLeftRole;
    case Qt::TopEdge:
        return BorderTopRole;
    case Qt::RightEdge:
        return BorderRightRole;
    case Qt::BottomEdge:
        return BorderBottomRole;
    }
    return BorderLeftRole;
}

// A line of the given thickness along one side, inside the cell.
QRect sideStrip(const QRect &cell, Qt::Edge side, int inset, int thickness)
{
    // Coordinates are relative to the cell's top left, as the painter is translated there; inset
    // moves the strip inward from that side, e.g. the right edge of a cell 50 wide, inset 2,
    // thickness 1 starts at x 47.
    switch (side) {
    case Qt::LeftEdge:
        return QRect(inset, 0, thickness, cell.height());
    case Qt::TopEdge:
        return QRect(0, inset, cell.width(), thickness);
    case Qt::RightEdge:
        return QRect(cell.width() - inset - thickness, 0, thickness, cell.height());
    case Qt::BottomEdge:
        return QRect(0, cell.height() - inset - thickness, cell.width(), thickness);
    }
    return QRect();
}

} // namespace

ListBox::ListBox(QWidget *parent)
    : QTableWidget(parent)
{
    // The view owns the delegate, as its parent.
    setItemDelegate(new ListBoxDelegate(this));
    // Grid lines are drawn by drawBorders instead, only on a cell's right and bottom and only
    // where the cell sets no other style.
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked);
    // Tab and Shift+Tab move the focus on along the window's tab order, as
    // from any other control; the arrow keys move the current cell.
    setTabKeyNavigation(false);
    // Per item, the vertical scroll bar's value is a row number, which scrollPosition and
    // setScrollPosition pass on as is; horizontally it counts pixels.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    // Lets setDefaultRowHeight bring rows down to one pixel; Fixed keeps rows at the heights set
    // here.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

ListBox::~ListBox() = default;

int ListBox::addRow(const QString &firstCell)
{
    const int row = rowCount();
    insertRow(row);
    // With no columns, setCellText would throw for column 0, so the row stays empty.
    if (columnCount() > 0)
        setCellText(row, 0, firstCell);
    return row;
}

void ListBox::insertListRow(int row)
{
    // A row equal to rowCount appends; anything past that throws before the model changes.
    if (row < 0 || row > rowCount())
        throw OutOfBoundsException(QStringLiteral("Row %1 is outside the list.").arg(row));
    insertRow(row);
}

void ListBox::deleteAllRows()
{
    setRowCount(0);
}

QVariant ListBox::rowTag(int row) const
{
    // Throws for a row outside the list; a row whose tag was never set has no header item and
    // answers an empty QVariant.
    checkRow(row);
    const QTableWidgetItem *header = verticalHeaderItem(row);
    return header ? header->data(RowTagRole) : QVariant();
}

void ListBox::setRowTag(int row, const QVariant &tag)
{
    checkRow(row);
    QTableWidgetItem *header = verticalHeaderItem(row);
    // The header item is made only when a tag is first set.
    if (!header) {
        header = new QTableWidgetItem;
        setVerticalHeaderItem(row, header);
    }
    header->setData(RowTagRole, tag);
}

QString ListBox::cellText(int row, int column) const
{
    // Through cellData, a cell with no item reads as empty text; the other getters likewise read
    // no tag, border 0, not bold, not italic and alignment 0.
    return cellData(row, column, Qt::DisplayRole).toString();
}

void ListBox::setCellText(int row, int column, const QString &text)
{
    setCellData(row, column, Qt::DisplayRole, text);
}

QVariant ListBox::cellTag(int row, int column) const
{
    return cellData(row, column, TagRole);
}

void ListBox::setCellTag(int row, int column, const QVariant &tag)
{
    setCellData(row, column, TagRole, tag);
}

int ListBox::cellBorder(int row, int column, Qt::Edge side) const
{
    return cellData(row, column, borderRole(side)).toInt();
}

void ListBox::setCellBorder(int row, int column, Qt::Edge side, int style)
{
    setCellData(row, column, borderRole(side), style);
}

bool ListBox::cellBold(int row, int column) const
{
    return cellData(row, column, BoldRole).toBool();
}

void ListBox::setCellBold(int row, int column, bool bold)
{
    setCellData(row, column, BoldRole, bold);
}

bool ListBox::cellItalic(int row, int column) const
{
    return cellData(row, column, ItalicRole).toBool();
}

void ListBox::setCellItalic(int row, int column, bool italic)
{
    setCellData(row, column, ItalicRole, italic);
}

Qt::Alignment ListBox::cellAlignment(int row, int column) const
{
    // Stored as an int; 0 has no horizontal bits, so textPosition falls back to the column's
    // alignment.
    return Qt::Alignment(cellData(row, column, AlignmentRole).toInt());
}

void ListBox::setCellAlignment(int row, int column, Qt::Alignment alignment)
{
    setCellData(row, column, AlignmentRole, int(alignment));
}

// Gives every cell an item and sets text, borders, bold, italic and alignment back, leaving cell
// and row tags as they were.
void ListBox::resetAllCells()
{
    QAbstractItemModel *itemModel = model();
    // The model's signals stay blocked for the loop, so one viewport update replaces a change
    // notice per value; the former blocked state is put back rather than cleared.
    const bool wasBlocked = itemModel->blockSignals(true);
    const int rows = rowCount();
    const int columns = columnCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QTableWidgetItem *cell = cellItem(row, column);
            cell->setData(Qt::DisplayRole, QString());
            cell->setData(BorderLeftRole, int(BorderNone));
            cell->setData(BorderTopRole, int(BorderNone));
            cell->setData(BorderRightRole, int(BorderNone));
            cell->setData(BorderBottomRole, int(BorderNone));
            cell->setData(BoldRole, false);
            cell->setData(ItalicRole, false);
            cell->setData(AlignmentRole, 0);
        }
    }
    itemModel->blockSignals(wasBlocked);
    viewport()->update();
}

Qt::Alignment ListBox::columnAlignment(int column) const
{
    // A column never set reads as left aligned.
    return m_columnAlignments.value(column, Qt::AlignLeft);
}

void ListBox::setColumnAlignment(int column, Qt::Alignment alignment)
{
    checkColumn(column);
    // The list grows to the column's index, filling columns between with AlignLeft: setting column
    // 3 on an empty list gives four entries.
    if (m_columnAlignments.size() <= column)
        m_columnAlignments.resize(column + 1, Qt::AlignLeft);
    m_columnAlignments[column] = alignment;
    viewport()->update();
}

bool ListBox::columnEditable(int column) const
{
    // Columns never set are not editable by the user.
    return m_editableColumns.value(column, false);
}

void ListBox::setColumnEditable(int column, bool editable)
{
    checkColumn(column);
    if (m_editableColumns.size() <= column)
        m_editableColumns.resize(column + 1, false);
    m_editableColumns[column] = editable;
}

void ListBox::setHasHeading(bool hasHeading)
{
    horizontalHeader()->setVisible(hasHeading);
}

int ListBox::defaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void ListBox::setDefaultRowHeight(int height)
{
    // The default height also sizes rows added later and the empty rows painted below the last;
    // the loop resizes the rows already there.
    verticalHeader()->setDefaultSectionSize(height);
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, height);
}

void ListBox::setGridLines(bool horizontal, bool vertical)
{
    m_horizontalLines = horizontal;
    m_verticalLines = vertical;
    viewport()->update();
}

void ListBox::invalidateCell(int row, int column)
{
    // A negative row repaints the whole view, a negative column the row's strip across the view; a
    // row or column past the list repaints nothing.
    if (row < 0) {
        viewport()->update();
        return;
    }
    if (row >= rowCount())
        return;
    if (column < 0) {
        viewport()->update(QRect(0, rowViewportPosition(row), viewport()->width(), rowHeight(row)));
        return;
    }
    if (column < columnCount())
        viewport()->update(visualRect(model()->index(row, column)));
}

int ListBox::listIndex() const
{
    // selectedRows counts only rows selected in every column; the lowest one is answered, or -1
    // when none is.
    const QModelIndexList rows = selectionModel()->selectedRows();
    int first = -1;
    for (const QModelIndex &index : rows) {
        if (first < 0 || index.row() < first)
            first = index.row();
    }
    return first;
}

void ListBox::setListIndex(int row)
{
    // rowSelection spans columns 0 to columnCount() - 1, so with no columns there is nothing to
    // select and the selection is cleared.
    if (row < 0 || row >= rowCount() || columnCount() == 0) {
        selectionModel()->clearSelection();
        return;
    }
    selectionModel()->select(rowSelection(row), QItemSelectionModel::ClearAndSelect);
}

bool ListBox::isRowSelected(int row) const
{
    // Rows outside the list, such as the empty rows painted below the last, answer false.
    if (row < 0 || row >= rowCount())
        return false;
    return selectionModel()->isRowSelected(row, QModelIndex());
}

void ListBox::setRowSelected(int row, bool selected)
{
    checkRow(row);
    if (columnCount() == 0)
        return;
    selectionModel()->select(rowSelection(row), selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int ListBox::selCount() const
{
    return int(selectionModel()->selectedRows().size());
}

int ListBox::scrollPosition() const
{
    // Counted in rows, as the view scrolls per item.
    return verticalScrollBar()->value();
}

void ListBox::setScrollPosition(int row)
{
    verticalScrollBar()->setValue(row);
}

int ListBox::scrollPositionX() const
{
    return horizontalScrollBar()->value();
}

void ListBox::setScrollPositionX(int pixels)
{
    horizontalScrollBar()->setValue(pixels);
}

void ListBox::editCell(int row, int column)
{
    checkCell(row, column);
    // An open editor is committed and closed first, so its edit is reported before the new one
    // starts.
    closeCellEditor();
    cellItem(row, column);
    // m_programEdit is true only for this call, letting edit() open an editor on a column the user
    // may not edit.
    const QScopedValueRollback<bool> byProgram(m_programEdit, true);
    QAbstractItemView::edit(model()->index(row, column));
}

void ListBox::closeCellEditor()
{
    if (!m_editor)
        return;
    // Kept in a local, as closeEditor clears m_editor before it is done with the editor.
    QLineEdit *editor = m_editor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ListBox::isEditing() const
{
    return !m_editor.isNull();
}

int ListBox::editRow() const
{
    // Row and column are answered only while an editor is open, else -1.
    return m_editor ? m_editRow : -1;
}

int ListBox::editColumn() const
{
    return m_editor ? m_editColumn : -1;
}

QLineEdit *ListBox::cellEditor() const
{
    return m_editor;
}

void ListBox::setDragReorderRows(bool enabled)
{
    m_dragReorderRows = enabled;
}

void ListBox::setCellBackgroundPaintHandler(BackgroundPaintHandler handler)
{
    m_backgroundHandler = std::move(handler);
}

void ListBox::setCellTextPaintHandler(TextPaintHandler handler)
{
    m_textHandler = std::move(handler);
}

void ListBox::setCellClickHandler(CellClickHandler handler)
{
    m_clickHandler = std::move(handler);
}

void ListBox::setDragReorderHandler(DragReorderHandler handler)
{
    m_reorderHandler = std::move(handler);
}

QString ListBox::shownText(int row, int column, const QRect &cell, const QFont &font) const
{
    // The text as drawn: elided to the cell's width less the padding on both sides.
    return ElidedText::fit(cellText(row, column), QFontMetrics(font), cell.width() - 2 * textPadding);
}

QPoint ListBox::textPosition(int row, int column, const QRect &cell, const QFont &font) const
{
    const QFontMetrics metrics(font);
    // A cell's own horizontal alignment wins over its column's.
    Qt::Alignment alignment = cellAlignment(row, column);
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment = columnAlignment(column);
    const int textWidth = metrics.horizontalAdvance(shownText(row, column, cell, font));
    int x = textPadding;
    // Centred text ignores the padding; right-aligned keeps it: a 40-pixel text in a 100-wide cell
    // starts at 56.
    if (alignment & Qt::AlignHCenter)
        x = (cell.width() - textWidth) / 2;
    else if (alignment & Qt::AlignRight)
        x = cell.width() - textWidth - textPadding;
    // The baseline centres the font's height: a cell 20 high, font height 14, ascent 11 gives y
    // 14.
    const int y = (cell.height() - metrics.height()) / 2 + metrics.ascent();
    return QPoint(x, y);
}

void ListBox::paintCell(QPainter &painter, int row, int column, const QRect &area, const QPalette &palette)
{
    // Rows past the list are the empty rows paintEvent draws below the last one; they get only the
    // background step, in the widget's font, since reading their cells would throw.
    const bool realRow = row < rowCount();
    const QRect cell(0, 0, area.width(), area.height());
    QFont font = this->font();
    if (realRow) {
        font.setBold(cellBold(row, column));
        font.setItalic(cellItalic(row, column));
    }
    const bool selected = isRowSelected(row);
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;

    // Each step gets a fresh painter state, so a hook's settings never leak
    // into the next step or the next cell.
    auto prepare = [&] {
        painter.save();
        painter.translate(area.topLeft());
        painter.setClipRect(cell);
        painter.setFont(font);
        painter.setPen(palette.color(group, QPalette::Text));
    };

    prepare();
    // Cleared before the background handler, which sets it by filling through fillCellBackground;
    // the text colour is then chosen to stand out on that fill.
    m_cellFill = QColor();
    const bool backgroundDrawn = UnhandledError::guard(
        [&] { return cellBackgroundPaintEvent(painter, row, column, cell); }, true);
    QColor textColor = m_cellFill.isValid() ? SystemColors::textOn(m_cellFill) : palette.color(group, QPalette::Text);
    // A handler that answers true has drawn the background itself, so a selected row then gets no
    // highlight.
    if (!backgroundDrawn && selected) {
        painter.fillRect(cell, palette.color(group, QPalette::Highlight));
        textColor = palette.color(group, QPalette::HighlightedText);
    }
    painter.restore();

    // Text and borders only for rows that exist.
    if (realRow) {
        prepare();
        painter.setPen(textColor);
        const QPoint position = textPosition(row, column, cell, font);
        const bool textDrawn = UnhandledError::guard(
            [&] { return cellTextPaintEvent(painter, row, column, cell, position.x(), position.y()); }, true);
        // When the text handler, given the computed baseline position, answers false, the elided
        // text is drawn there.
        if (!textDrawn)
            painter.drawText(position, shownText(row, column, cell, font));
        painter.restore();

        // Borders come last, over background and text; drawBorders only fills rectangles, so only
        // the translation is set.
        painter.save();
        painter.translate(area.topLeft());
        drawBorders(painter, row, column, cell);
        painter.restore();
    }
}

void ListBox::fillCellBackground(QPainter &painter, const QRect &area, const QColor &color)
{
    painter.fillRect(area, color);
    // Recorded so paintCell can pick a text colour readable on this fill.
    m_cellFill = color;
}

bool ListBox::cellBackgroundPaintEvent(QPainter &painter, int row, int column, const QRect &cell)
{
    // With no handler, the answer false leaves the default painting to paintCell.
    return m_backgroundHandler ? m_backgroundHandler(painter, row, column, cell) : false;
}

bool ListBox::cellTextPaintEvent(QPainter &painter, int row, int column, const QRect &cell, int x, int y)
{
    return m_textHandler ? m_textHandler(painter, row, column, cell, x, y) : false;
}

void ListBox::cellGotFocusEvent(int row, int column)
{
    emit cellGotFocus(row, column);
}

void ListBox::cellTextChangeEvent(int row, int column)
{
    emit cellTextChange(row, column);
}

void ListBox::cellLostFocusEvent(int row, int column)
{
    emit cellLostFocus(row, column);
}

bool ListBox::cellClickEvent(int row, int column, int x, int y)
{
    // False lets the press go on to selection and row dragging.
    return m_clickHandler ? m_clickHandler(row, column, x, y) : false;
}

bool ListBox::dragReorderRowsEvent(int newPosition, int parentRow)
{
    return m_reorderHandler ? m_reorderHandler(newPosition, parentRow) : false;
}

bool ListBox::event(QEvent *event)
{
    // Qt's handling of every event runs inside UnhandledError::guard, as does that of the
    // viewport's events below.
    return UnhandledError::guard([&] { return QTableWidget::event(event); }, true);
}

bool ListBox::viewportEvent(QEvent *event)
{
    return UnhandledError::guard([&] { return QTableWidget::viewportEvent(event); }, true);
}

void ListBox::paintEvent(QPaintEvent *event)
{
    // Qt draws the existing rows first; what follows paints over the empty area below them.
    QTableWidget::paintEvent(event);

    QPainter painter(viewport());
    const int height = defaultRowHeight();
    const int rows = rowCount();
    int top = rowsBottom();
    // The empty rows below the last one still get their background step.
    if (height > 0 && columnCount() > 0) {
        // Rows of the default height fill down to the view's foot: with the last row's bottom at
        // 60, height 20 and a view 100 high, rows are drawn at 60 and 80.
        for (int row = rows; top < viewport()->height(); ++row, top += height) {
            for (int column = 0; column < columnCount(); ++column) {
                const QRect area(columnViewportPosition(column), top, columnWidth(column), height);
                // Columns scrolled wholly out of view are skipped.
                if (area.right() >= 0 && area.left() < viewport()->width())
                    paintCell(painter, row, column, area, palette());
            }
        }
    }

    // The drop mark is a 2-pixel line across the view on the gap's top edge, or under the last row
    // when the gap is at the end.
    if (m_draggingRow && m_dropGap >= 0) {
        const int y = m_dropGap < rows ? rowViewportPosition(m_dropGap) : rowsBottom();
        painter.fillRect(QRect(0, y - 1, viewport()->width(), 2), palette().color(QPalette::Text));
    }
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // A press the click handler takes is kept from Qt and from row dragging until its release.
    m_pressTaken = index.isValid() && cellClickEvent(index.row(), index.column(), position.x(), position.y());
    if (m_pressTaken) {
        event->accept();
        return;
    }
    // Only a left-button press on a cell, with dragging on, can start a row drag; the press still
    // goes to Qt so the row is selected.
    m_pressRow = (m_dragReorderRows && index.isValid() && event->button() == Qt::LeftButton) ? index.row() : -1;
    m_pressPosition = position;
    QTableWidget::mousePressEvent(event);
}

void ListBox::mouseMoveEvent(QMouseEvent *event)
{
    // Qt's view would select the rows the pointer passes over with the
    // button down.
    if (m_pressTaken && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    const QPoint position = event->position().toPoint();
    // The drag starts once the pointer has gone the platform's drag distance from the press, and
    // dragRow is emitted only then, once per drag.
    if (m_pressRow >= 0 && !m_draggingRow
        && (position - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        m_draggingRow = true;
        m_dropGap = -1;
        emit dragRow(m_pressRow);
    }
    if (m_draggingRow) {
        const int gap = dropGapAt(position.y());
        // Repaints only when the gap under the pointer changes.
        if (gap != m_dropGap) {
            m_dropGap = gap;
            viewport()->update();
        }
        event->accept();
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressTaken) {
        m_pressTaken = false;
        event->accept();
        return;
    }
    if (m_draggingRow) {
        // Copied before endRowDrag resets them.
        const int from = m_pressRow;
        const int gap = m_dropGap;
        endRowDrag();
        event->accept();
        // Runs after the drag state is reset, so the reorder handler and dropObject's receivers
        // see no drag under way.
        finishRowDrag(from, gap);
        return;
    }
    m_pressRow = -1;
    QTableWidget::mouseReleaseEvent(event);
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    // Escape drops the drag and moves nothing.
    if (m_draggingRow && event->key() == Qt::Key_Escape) {
        endRowDrag();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool ListBox::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The program may open an editor on any cell; the user only on editable
    // columns, also when Tab moves an edit on from the cell before.
    if (!m_programEdit && !columnEditable(index.column()))
        return false;
    // The editor is recorded in m_editor during Qt's edit; the gain of focus is told only when the
    // editor now open is for this cell.
    if (!QTableWidget::edit(index, trigger, event))
        return false;
    if (m_editor && m_editRow == index.row() && m_editColumn == index.column())
        cellGotFocusEvent(index.row(), index.column());
    return true;
}

void ListBox::commitData(QWidget *editor)
{
    // Only the open editor's text reaches the cell; an editor already closed writes nothing.
    if (editor == m_editor.data())
        QTableWidget::commitData(editor);
}

void ListBox::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The state is cleared before Qt closes the editor, so handlers of the lost focus see no edit
    // open and may start another.
    const bool ours = editor == m_editor.data();
    const int row = m_editRow;
    const int column = m_editColumn;
    if (ours) {
        m_editor = nullptr;
        m_editRow = -1;
        m_editColumn = -1;
    }
    // Tab moves the edit on only once the edit it ends has been reported, so
    // the owner never hears of the next cell before the last one is done.
    const bool moveOn = ours
        && (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem);
    // An editor that is not the open one was closed already (Return closes it
    // once more, later, after a handler may have ended the edit): it may be
    // gone by now and must not be touched.
    if (!ours)
        return;
    // Qt is not given Tab's hint, so it does not move on by itself before the edit's end is
    // reported.
    QTableWidget::closeEditor(editor, moveOn ? QAbstractItemDelegate::NoHint : hint);
    UnhandledError::guard([&] { cellLostFocusEvent(row, column); });
    // Moves on only if no handler opened an editor meanwhile, to the cell Tab's move finds, and
    // only when that column is editable.
    if (moveOn && !m_editor) {
        const QModelIndex next =
            moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (next.isValid() && columnEditable(next.column())) {
            setCurrentIndex(next);
            // This call reaches the edit override above with m_programEdit false.
            QAbstractItemView::edit(next);
        }
    }
}

void ListBox::checkCell(int row, int column) const
{
    checkRow(row);
    checkColumn(column);
}

void ListBox::checkColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        throw OutOfBoundsException(QStringLiteral("Column %1 is outside the list.").arg(column));
}

void ListBox::checkRow(int row) const
{
    if (row < 0 || row >= rowCount())
        throw OutOfBoundsException(QStringLiteral("Row %1 is outside the list.").arg(row));
}

QItemSelection ListBox::rowSelection(int row) const
{
    // Spans the whole row; needs at least one column, which callers check.
    return QItemSelection(model()->index(row, 0), model()->index(row, columnCount() - 1));
}

QTableWidgetItem *ListBox::cellItem(int row, int column)
{
    // Makes the cell's item when it has none; the table owns it.
    QTableWidgetItem *cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    return cell;
}

QVariant ListBox::cellData(int row, int column, int role) const
{
    checkCell(row, column);
    // Reading makes no item, so a read never changes the table.
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->data(role) : QVariant();
}

void ListBox::setCellData(int row, int column, int role, const QVariant &value)
{
    checkCell(row, column);
    cellItem(row, column)->setData(role, value);
}

void ListBox::editorCreated(QLineEdit *editor, int row, int column)
{
    m_editor = editor;
    m_editRow = row;
    m_editColumn = column;
    // A closed editor may still send signals; only the open one reports, with the cell recorded
    // for it.
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
        if (editor == m_editor.data())
            UnhandledError::guard([&] { cellTextChangeEvent(m_editRow, m_editColumn); });
    });
    connect(editor, &QLineEdit::returnPressed, this, [this, editor] {
        if (editor == m_editor.data())
            UnhandledError::guard([&] { emit cellAction(m_editRow, m_editColumn); });
    });
}

void ListBox::drawBorders(QPainter &painter, int row, int column, const QRect &cell) const
{
    const QColor lineColor(Qt::black);
    const QColor gridColor = palette().color(QPalette::Midlight);
    // Sides are drawn in turn, each by its own style; any style value not handled below draws a
    // grid line on the right or bottom side when that kind of line is on, so neighbouring cells
    // never draw one line twice.
    for (Qt::Edge side : {Qt::LeftEdge, Qt::TopEdge, Qt::RightEdge, Qt::BottomEdge}) {
        switch (cellBorder(row, column, side)) {
        case BorderNone:
            break;
        case BorderThinDotted: {
            const QRect strip = sideStrip(cell, side, 0, 1);
            const bool across = side == Qt::TopEdge || side == Qt::BottomEdge;
            const int length = across ? strip.width() : strip.height();
            // Dots of one pixel on every second pixel: a side 5 long gets dots at 0, 2 and 4.
            for (int step = 0; step < length; step += 2) {
                painter.fillRect(across ? QRect(strip.left() + step, strip.top(), 1, 1)
                                        : QRect(strip.left(), strip.top() + step, 1, 1),
                                 lineColor);
            }
            break;
        }
        case BorderThinSolid:
            painter.fillRect(sideStrip(cell, side, 0, 1), lineColor);
            break;
        case BorderThickSolid:
            painter.fillRect(sideStrip(cell, side, 0, 2), lineColor);
            break;
        case BorderDoubleThinSolid:
            // Two one-pixel lines with a one-pixel gap between them.
            painter.fillRect(sideStrip(cell, side, 0, 1), lineColor);
            painter.fillRect(sideStrip(cell, side, 2, 1), lineColor);
            break;
        default:
            if ((side == Qt::RightEdge && m_verticalLines) || (side == Qt::BottomEdge && m_horizontalLines))
                painter.fillRect(sideStrip(cell, side, 0, 1), gridColor);
            break;
        }
    }
}

int ListBox::rowsBottom() const
{
    const int rows = rowCount();
    // The viewport y of the last row's bottom edge, or 0 with no rows.
    return rows > 0 ? rowViewportPosition(rows - 1) + rowHeight(rows - 1) : 0;
}

int ListBox::dropGapAt(int y) const
{
    // A gap k lies before row k; a gap equal to rowCount lies after the last row.
    const int rows = rowCount();
    if (rows == 0)
        return 0;
    // Above the view, the gap before the first row in sight.
    if (y < 0)
        return qMax(0, rowAt(0));
    const int row = rowAt(y);
    if (row < 0)
        return rows;
    // The lower half of a row points to the gap after it: for a row 3 at y 60, 20 high, y 69 gives
    // 3 and y 70 gives 4.
    return y >= rowViewportPosition(row) + rowHeight(row) / 2 ? row + 1 : row;
}

void ListBox::endRowDrag()
{
    m_draggingRow = false;
    m_pressRow = -1;
    m_dropGap = -1;
    // Returns the view to NoState, so that no state Qt's press put it in outlasts the drag.
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

void ListBox::finishRowDrag(int from, int gap)
{
    if (from < 0 || gap < 0 || from >= rowCount())
        return;
    // A gap below the dragged row counts that row, which leaves its place: from 1 to gap 4 gives
    // 3, and gaps 1 and 2 move nothing.
    const int newPosition = gap > from ? gap - 1 : gap;
    if (newPosition == from)
        return;
    // The handler may do the move itself by answering true; dropObject is emitted either way.
    if (!dragReorderRowsEvent(newPosition, -1))
        moveListRow(from, newPosition);
    emit dropObject();
}

void ListBox::moveListRow(int from, int to)
{
    // The items are taken out so removeRow does not delete them; the header item with the row's
    // tag moves with them.
    QList<QTableWidgetItem *> cells;
    for (int column = 0; column < columnCount(); ++column)
        cells.append(takeItem(from, column));
    QTableWidgetItem *header = takeVerticalHeaderItem(from);
    removeRow(from);
    // The target index already counts the removed row, as finishRowDrag computed it.
    insertRow(to);
    for (int column = 0; column < columnCount(); ++column) {
        if (cells.at(column))
            setItem(to, column, cells.at(column));
    }
    if (header)
        setVerticalHeaderItem(to, header);
    setListIndex(to);
}
