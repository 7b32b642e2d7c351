/*
 * Test support for the grid. GridOwnerFake owns a ZIVGridListbox, answers its ZIVGridOwner and
 * UndoWindow callbacks against a shared ZIVDocument and its current matrix, and records what it is
 * told in plain fields and a text log that tests inspect. Edits flow from the grid through these
 * callbacks into the matrix and come back out through updateMatrix, which rebuilds every cell.
 * Undoable edits take before copies first and push a ZIVMatrixUndo afterwards. GridFixture builds
 * small documents for the tests, and ScriptedMenuPresenter replaces the grid's context menu with a
 * recorded, preset answer.
 */
#pragma once

#include "../model/modelfixture.h"

#include "contextmenupresenter.h"
#include "listbox.h"
#include "undomatrixproxy.h"
#include "undowindow.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivgridowner.h"
#include "zivmatrixundo.h"
#include "zivundomanager.h"
#include "zivutilities.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPainter>
#include <QStringList>

#include <cmath>
#include <memory>
#include <optional>

// A stand-in for the document window: the grid's owner over the real model,
// undo records and undo manager. It fills the grid the way the document
// window does, keeps a notes field and a description line as plain texts, and
// logs the window operations that have no visible effect here.
class GridOwnerFake : public QObject, public ZIVGridOwner, public UndoWindow
{
public:
    // Pixel sizes used by the constructor and updateMatrix. The geometry tests derive their
    // expected coordinates from them: a 4-item matrix is 2 × 300 + 5 × 100 = 1100 pixels wide and
    // 7 × 24 = 168 pixels tall.
    static constexpr int RowHeight = 24;
    static constexpr int NameWidth = 300;
    static constexpr int ValueWidth = 100;

    // current must be set before updateMatrix runs, because updateMatrix dereferences it. With the
    // default argument the grid shows matrix 0 of a new, empty document.
    explicit GridOwnerFake(std::shared_ptr<ZIVDocument> document = std::make_shared<ZIVDocument>())
        : doc(std::move(document)), grid(std::make_unique<ZIVGridListbox>())
    {
        current = doc->getMatrix(0);
        grid->setWin(this);
        grid->setDefaultRowHeight(RowHeight);
        grid->setGridLines(true, true);
        updateMatrix();
    }

    ~GridOwnerFake() override
    {
        grid->closeGrid();
        detachUndoRecords();
    }

    // Shows the grid at a size that fits the whole of a small matrix.
    void show(int width = 1200, int height = 400)
    {
        grid->resize(width, height);
        grid->show();
    }

    // Puts the matrix on show, locked or not, as the window would.
    void showMatrix(const ZIVMatrixPtr &matrix, bool locked = false)
    {
        current = matrix;
        current->setLocked(locked);
        updateMatrix();
    }

    // The grid's viewport, where every pointer event lands.
    QWidget *viewport() const { return grid->viewport(); }

    // The centre of a grid cell in viewport coordinates, for an unscrolled grid.
    QPoint cellCentre(int row, int column) const
    {
        return QPoint(grid->columnViewportPosition(column) + grid->columnWidth(column) / 2,
                      grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
    }

    // The document window's edit command: the notes go into their own row and
    // the selection goes before the rows can be renumbered under it.
    void editUndo()
    {
        grid->updateNotes();
        grid->selectRow(-1);
        if (undoManager.isUndoable())
            undoManager.undo();
    }

    // Same order as editUndo, with redo in place of undo; nothing happens when there is nothing to
    // redo.
    void editRedo()
    {
        grid->updateNotes();
        grid->selectRow(-1);
        if (undoManager.isRedoable())
            undoManager.redo();
    }

    // ZIVGridOwner

    void updateMatrix() override
    {
        // Rebuilds the whole grid from the matrix. For n items there are n + 3 rows and columns:
        // row 0 and columns 0 and n + 2 carry names, columns 1..n hold the judgements and column n
        // + 1 the priorities. Row n + 1 holds the consistency ratio and the last row stays blank,
        // so n = 4 gives 7 × 7 cells.
        ++updateMatrixCount;
        // Recomputed before the priority vector and the consistency ratio are read below.
        current->computeMatrix();
        const int n = int(current->getRowCount());
        grid->setColumnCount(n + 3);
        grid->setRowCount(n + 3);
        for (int column = 0; column < n + 3; ++column) {
            const bool nameColumn = column == 0 || column == n + 2;
            grid->setColumnWidth(column, nameColumn ? NameWidth : ValueWidth);
            grid->setColumnAlignment(column, nameColumn ? Qt::AlignLeft : Qt::AlignHCenter);
        }
        ZIVUtilities::cleanListbox(grid.get());
        const QString items = QStringLiteral("Items");
        grid->setCellText(0, 0, items);
        grid->setCellText(0, n + 2, items);
        grid->setCellText(0, n + 1, QStringLiteral("Priority"));
        for (int i = 0; i < n; ++i) {
            const QString name = current->getName(i);
            grid->setCellText(0, i + 1, name);
            grid->setCellText(i + 1, 0, name);
            grid->setCellText(i + 1, n + 2, name);
            for (int j = 0; j < n; ++j)
                grid->setCellText(i + 1, j + 1, judgementText(current->getValue(i, j)));
            grid->setCellText(i + 1, n + 1, QString::number(current->getPriorityVector(i), 'f', 3));
        }
        grid->setCellText(n + 1, 0, QStringLiteral("Consistency Ratio"));
        // An empty matrix gets the label but no ratio value.
        if (n > 0)
            grid->setCellText(n + 1, 1, QString::number(current->getConsistencyRatio(), 'f', 3));
        // Marks the header row and the left name column off from the cells they label.
        ZIVUtilities::adornListboxRow(grid.get(), 0, ZIVUtilities::ListboxCellSide::Bottom, 4, 0, -1);
        ZIVUtilities::adornListboxCol(grid.get(), 0, ZIVUtilities::ListboxCellSide::Right, 4, 0, -1);
        grid->invalidateCell(-1, -1);
    }

    // Keeps description in step with the cell under the pointer. Negative coordinates mean the
    // pointer has left, so the text is cleared; otherwise the work happens only when the pointer
    // enters a new cell, and describeCount counts those times.
    void updateDisplay(qint64 x, qint64 y) override
    {
        if (!current)
            return;
        if (x < 0 || y < 0) {
            description.clear();
            return;
        }
        const ZIVGridListbox::Cell cell = grid->cellFromPoint(x, y);
        if (cell.column == grid->mouseMoveCellX() && cell.row == grid->mouseMoveCellY())
            return;
        ++describeCount;
        const qint64 n = current->getRowCount();
        // Judgement cells (rows and columns 1..n) read as "row name vs column name", so row 1,
        // column 2 gives "A vs B". Any other cell inside the grid's rows repeats its own text.
        if (cell.row >= 1 && cell.row <= n && cell.column >= 1 && cell.column <= n)
            description = current->getName(cell.row - 1) + QStringLiteral(" vs ") + current->getName(cell.column - 1);
        else if (cell.row >= 0 && cell.row < grid->rowCount() && cell.column >= 0)
            description = grid->cellText(int(cell.row), int(cell.column));
        else
            description.clear();
        // Remembered so that a later move within the same cell returns early above.
        grid->setMouseMoveCellX(cell.column);
        grid->setMouseMoveCellY(cell.row);
    }

    // Only item rows 1..n are styled; i is a grid row, so i - 1 is the item index. A row with a
    // submatrix (child id above 0) is bold in its own colour, and a row with notes is underlined.
    void setupItemDraw(QPainter &painter, qint64 i) override
    {
        if (i < 1 || i > current->getRowCount())
            return;
        QFont font = painter.font();
        const bool hasSubmatrix = current->getChild(i - 1) > 0;
        font.setBold(hasSubmatrix);
        font.setUnderline(!current->getNotes(i - 1).isEmpty());
        painter.setFont(font);
        painter.setPen(hasSubmatrix ? QColor(0x29, 0x2A, 0xD2) : QColor(64, 64, 64));
    }

    void processSelect() override
    {
        // The log line carries the grid row, which the drop tests look for. The notes are those of
        // item row - 1, and they are read-only in a locked matrix.
        log << QStringLiteral("processSelect %1").arg(grid->getSelectedRow());
        notesEnabled = true;
        notesReadOnly = current->isLocked();
        notesField = current->getNotes(grid->getSelectedRow() - 1);
    }

    // Leaves the notes field empty, disabled and read-only until the next selection.
    void processDeselect() override
    {
        notesReadOnly = true;
        notesEnabled = false;
        notesField.clear();
    }

    // itemIndex is an item index, not a grid row; an index the matrix rejects stores nothing.
    void storeNotes(qint64 itemIndex) override
    {
        if (current->isValidItemIndex(itemIndex))
            current->setNotes(itemIndex, notesField);
    }

    // row is a grid row, one above the item index. A submatrix takes the new name too, and the row
    // is selected again after the rebuild.
    void updateRow(qint64 row, const QString &name) override
    {
        current->updateItemName(row - 1, name);
        const qint64 child = current->getChild(row - 1);
        if (child > 0)
            doc->getMatrix(child)->setMatrixName(name);
        updateMatrix();
        grid->setListIndex(int(row));
    }

    void updateAlternativeMatrices() override { current->updateAltMatrixNames(); }

    void setDirtyState(bool dirty) override
    {
        contentsChanged = dirty;
        log << QStringLiteral("setDirtyState %1").arg(dirty);
    }

    // Notes still held in the grid are written into the matrix first, so the before copy includes
    // them.
    BeforeCopies takeBeforeCopies() override
    {
        grid->updateNotes();
        return {UndoMatrixProxy(*current), current->getUndoAlternates()};
    }

    // Pairs the before copies with fresh after copies of the current matrix and its alternatives,
    // so the record holds both states; submatrices is passed through as given.
    void undoPushMatrix(const QString &name, const BeforeCopies &before,
                        const std::vector<ZIVMatrixPtr> &submatrices) override
    {
        undoManager.push(std::make_shared<ZIVMatrixUndo>(name, doc, undoHandle(), current, before.matrix,
                                                         UndoMatrixProxy(*current), submatrices,
                                                         before.alternatives, current->getUndoAlternates()));
    }

    void updateButtonStates() override { log << QStringLiteral("updateButtonStates"); }

    void createSubmatrix(const ZIVMatrixPtr &matrix, qint64 itemIndex) override
    {
        log << QStringLiteral("createSubmatrix %1 %2").arg(matrix->getId()).arg(itemIndex);
    }

    // Deletes a row without a submatrix at once, as the window does once the
    // user has agreed.
    void deleteButtonAction(qint64 itemIndex, bool deleteRow) override
    {
        log << QStringLiteral("deleteButtonAction %1 %2").arg(itemIndex).arg(deleteRow);
        if (!deleteRow)
            return;
        // The before copies are taken ahead of the delete. The selection is cleared before the
        // rebuild because the rows under it are renumbered.
        const BeforeCopies before = takeBeforeCopies();
        current->deleteItem(itemIndex);
        grid->selectRow(-1);
        updateMatrix();
        setDirtyState(true);
        undoPushMatrix(QStringLiteral("Delete Row"), before, {});
    }

    void moveToMatrix(qint64 id) override
    {
        // Moving to the matrix already shown only logs.
        log << QStringLiteral("moveToMatrix %1").arg(id);
        if (id != current->getId())
            resetNavigationGrids(id);
    }

    void resetNavigationGrids(qint64 id) override
    {
        log << QStringLiteral("resetNavigationGrids %1").arg(id);
        // A navigation reset here just shows that matrix, storing the notes of the last selected
        // row first.
        selectMatrix(id, true);
    }

    // Converts the grid row to an item index, so no selection (-1) gives -2.
    qint64 getSelectedGridRow() const override { return grid->getSelectedRow() - 1; }
    ZIVMatrixPtr getMatrix(qint64 id) const override { return doc->getMatrix(id); }
    ZIVMatrixPtr currentMatrix() const override { return current; }
    ZIVUndoManager &undo() override { return undoManager; }

    // UndoWindow

    void updateAll() override
    {
        updateMatrix();
        updateButtonStates();
    }

    void selectMatrix(qint64 id, bool storeNotesFirst) override
    {
        // The last selected item's notes are saved while its matrix is still current, and the
        // selection is dropped before switching. An unknown id falls back to the main matrix. The
        // scroll returns to the top left only when the matrix actually changes.
        ZIVUtilities::cleanListbox(grid.get());
        if (storeNotesFirst)
            storeNotes(grid->getLastSelectedItem());
        grid->selectRow(-1);
        const ZIVMatrixPtr previous = current;
        current = doc->isValidMatrixId(id) ? doc->getMatrix(id) : doc->getMatrix(0);
        updateMatrix();
        if (current != previous) {
            grid->setScrollPosition(0);
            grid->setScrollPositionX(0);
        }
    }

    void replaceAlternativeMatrices(const std::vector<UndoMatrixProxy> &copies, const QStringList &names) override
    {
        doc->replaceAlternativeMatrices(copies, names);
    }

    void focusGrid() override { grid->setFocus(); }
    void deselectGridRow() override { grid->selectRow(-1); }
    void focusAlternativesList() override {}

    // Turns a stored judgement into cell text. Negative values show as 1 and values of at least 1
    // as their whole part (3.7 gives 3). Fractions show as 1 over the rounded reciprocal (0.2
    // gives 1/5), and zero gives empty text.
    static QString judgementText(double value)
    {
        if (value < 0)
            return QStringLiteral("1");
        if (value >= 1)
            return QString::number(qint64(value));
        if (value > 0)
            return QStringLiteral("1/") + QString::number(std::llround(1.0 / value));
        return QString();
    }

    // Shared, so a test can keep building or inspecting the document the owner shows.
    std::shared_ptr<ZIVDocument> doc;
    // The matrix on show; every callback reads and edits this one.
    ZIVMatrixPtr current;
    ZIVUndoManager undoManager;
    std::unique_ptr<ZIVGridListbox> grid;

    // Plain-text copy of the window's notes field, filled by processSelect and written back by
    // storeNotes.
    QString notesField;
    bool notesEnabled = false;
    bool notesReadOnly = true;
    QString description;
    // Counts real description updates, not pointer moves within one cell; updateMatrixCount counts
    // grid rebuilds.
    int describeCount = 0;
    int updateMatrixCount = 0;
    // Last value passed to setDirtyState.
    bool contentsChanged = false;
    // One line per logged callback, in call order, such as "processSelect 2".
    QStringList log;
};

// Small documents for the grid tests.
namespace GridFixture {

using ModelFixture::addRow;
using ModelFixture::addSubmatrix;

// A main matrix with rows named A, B, C, … each with an alternatives matrix
// over the alternatives X and Y.
inline std::shared_ptr<ZIVDocument> criteria(int rows)
{
    auto doc = std::make_shared<ZIVDocument>();
    doc->alternatives = {QStringLiteral("X"), QStringLiteral("Y")};
    ZIVMatrix &main = *doc->getMatrix(0);
    for (int i = 0; i < rows; ++i) {
        // Row names are single letters from A upward, and each row gets an alternatives matrix at
        // its own index.
        addRow(*doc, main, QString(QChar('A' + i)));
        doc->addAlternativeMatrix(main, i);
    }
    return doc;
}

// Every row name of the matrix, in order.
inline QStringList names(const ZIVMatrix &matrix)
{
    QStringList result;
    for (qint64 i = 0; i < matrix.getRowCount(); ++i)
        result << matrix.getName(i);
    return result;
}

} // namespace GridFixture

// Reads each menu the grid shows and answers a scripted choice instead of
// running the platform's menu loop.
class ScriptedMenuPresenter : public ContextMenuPresenter
{
public:
    // The tag to choose from the next menu; none dismisses it.
    std::optional<qint64> choice;
    // Every menu shown, each entry as "caption=tag" or "-" for a separator.
    QList<QStringList> menus;
    // Where each menu popped up, in global coordinates.
    QList<QPoint> positions;

    // Records the menu and where it popped up, then returns the enabled action whose tag equals
    // choice. Actions without data read as tag 0, and if several actions match, the last one wins.
    // No choice, or no enabled match, returns null, which dismisses the menu.
    QAction *present(QMenu &menu, const QPoint &globalPos) override
    {
        positions << globalPos;
        QStringList entries;
        QAction *chosen = nullptr;
        for (QAction *action : menu.actions()) {
            if (action->isSeparator()) {
                entries << QStringLiteral("-");
                continue;
            }
            entries << QStringLiteral("%1=%2").arg(action->text()).arg(action->data().toLongLong());
            if (choice && action->data().toLongLong() == *choice && action->isEnabled())
                chosen = action;
        }
        menus << entries;
        return chosen;
    }
};
