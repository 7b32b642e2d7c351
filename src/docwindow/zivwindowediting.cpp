/*
 * Carries out the editing commands of the document window: adding, deleting and refining rows of
 * the matrix on show, clearing it, locking it, and window-level undo and redo. Each command that
 * changes a matrix runs in the same order. It checks the matrix and the supply of ids, asks the
 * user where needed, finishes pending edits, takes before-copies, changes the matrix, marks the
 * document dirty, and pushes an undo record built from the before-copies and fresh after-copies.
 * Undo and redo offer a field's own edit first, and m_windowRedoFirst decides which kind redo
 * takes first. updateButtonStates keeps the buttons, lock box and notes field in line with the
 * matrix and the grid's selection.
 */
#include "zivwindow.h"

#include "appmenu.h"
#include "enhancedcheckbox.h"
#include "errors.h"
#include "fieldtext.h"
#include "iconbevelbutton.h"
#include "linkgrid.h"
#include "linkgridnode.h"
#include "qsdialogs.h"
#include "unifiedlistbox.h"
#include "zivcreatesubmatrixundo.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivmatrixundo.h"
#include "zivundomanager.h"
#include "zivupdatealternativesundo.h"

#include <QApplication>
#include <QLabel>
#include <QTextEdit>

// Adds a row with a fresh id to the matrix on show, gives it an alternatives matrix, and opens its
// name cell for typing. The add is recorded as one undo step.
void ZIVWindow::addButtonAction()
{
    // Nothing happens without a matrix on show, when the matrix refuses another row, or when it is
    // locked.
    if (!m_currentMatrix || !m_currentMatrix->canAddRow() || m_currentMatrix->isLocked())
        return;
    // The row, its alternatives matrix and that matrix's rows.
    if (refuseWithoutIds(2 + m_doc->alternatives.size()))
        return;
    // Ending the edits also deselects the row, which empties the notes field.
    finishPendingEdits();
    // The copies are taken after the pending edits are finished, so they hold any text that was
    // still being typed.
    const BeforeCopies before = takeBeforeCopies();
    // Taking the focus from a control inside this window makes it receive a focus-out, which fires
    // the loss-of-focus handlers bound in bindControl before the notes are read.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // The new row takes whatever the notes field holds at this point.
    const QString notes = FieldText::text(*NotesField()->document());
    const qint64 id = m_doc->getNewID();
    addRowAction(m_currentMatrix, QString(), id, notes);
    // The new row is the matrix's last item, so its index is the row count less one.
    addAlternativeMatrix(m_currentMatrix->getRowCount() - 1);
    ZIVGridListbox *grid = ZIVGrid();
    // The grid row three from the end is taken as the new row, opened for editing and selected.
    // For a grid of 6 rows that is row 3.
    const qint64 k = grid->rowCount() - 3;
    grid->editItem(k, 0);
    selectRow(k);
    setDirtyState(true);
    // The record lists no removed matrices because adding a row removes none.
    undoPushMatrix(QStringLiteral("Add Row"), before, {});
    updateButtonStates();
}

// Appends the item to the given matrix, refreshes the display and empties the notes field. It
// records no undo step, so the caller must take the before-copies first and push the record
// afterwards.
void ZIVWindow::addRowAction(const ZIVMatrixPtr &matrix, const QString &name, qint64 rowId, const QString &notes)
{
    matrix->addItem(name, rowId, notes);
    updateMatrix();
    setNotesField(QString());
}

// With deleteRow set, removes the row at itemIndex together with its whole submatrix tree.
// Otherwise it removes only the submatrices and leaves the row with a new, empty alternatives
// matrix. Every early exit refreshes the buttons so they match the unchanged matrix.
void ZIVWindow::deleteButtonAction(qint64 itemIndex, bool deleteRow)
{
    const ZIVMatrixPtr matrix = m_currentMatrix;
    // Only a row of an unlocked criteria matrix can go, and only a row that
    // has submatrices can lose them: a shortcut may arrive without a row, on
    // an alternatives matrix, whose rows are the alternatives of every such
    // matrix, or without the menu's enabling.
    if (!matrix || matrix->isAlternativeMatrix() || matrix->isLocked() || !matrix->isValidItemIndex(itemIndex)) {
        updateButtonStates();
        return;
    }
    // A child id above zero is the row's submatrix, and zero or less means the row has none.
    const qint64 child = matrix->getChild(itemIndex);
    if (!deleteRow && child <= 0) {
        updateButtonStates();
        return;
    }
    // The row loses its submatrix for a new alternatives matrix, also when
    // the row goes with it.
    if (child > 0 && refuseWithoutIds(1 + m_doc->alternatives.size())) {
        updateButtonStates();
        return;
    }

    // The question depends on the case: a plain row, a row together with its matrices, or only the
    // matrices. Only the last case is recorded as "Delete Submatrices".
    QString message;
    QString explanation;
    QString recordName = QStringLiteral("Delete Row");
    if (child <= 0) {
        message = QStringLiteral("Are you sure you want to delete this item?");
    } else if (deleteRow) {
        message = QStringLiteral("Deleting this item will delete the attached matrices.");
        explanation = QStringLiteral("Are you sure you want to delete this item and its matrices?");
    } else {
        message = QStringLiteral("Are you sure you want to delete the attached matrices?");
        recordName = QStringLiteral("Delete Submatrices");
    }
    // Declining leaves the matrix and its selection untouched.
    if (!QSDialogs::showChoice(message, explanation, QStringLiteral("Delete"), this)) {
        updateButtonStates();
        return;
    }

    finishPendingEdits();
    const BeforeCopies before = takeBeforeCopies();
    // Collects every matrix deleteMatrix takes out of the document, so the undo record can put
    // them back.
    std::vector<ZIVMatrixPtr> removed;
    if (child > 0) {
        // The order is: delete the subtree, unlink it from the row, give the row a fresh
        // alternatives matrix, then drop the navigation node. The row must exist while the
        // alternatives matrix is made, so this runs before the row itself goes.
        deleteMatrix(child, &removed);
        matrix->deleteChild(itemIndex);
        addAlternativeMatrix(itemIndex);
        deleteNavigationNode(child);
    }
    // The row goes last, while itemIndex still names it. The navigation grids are then rebuilt
    // from this matrix's id.
    if (deleteRow) {
        matrix->deleteItem(itemIndex);
        resetNavigationGrids(matrix->getId());
    }
    // Removing the selection matters because the rows after a deleted one are renumbered.
    ZIVGrid()->selectRow(-1);
    updateMatrix();
    redrawGrids();
    setDirtyState(true);
    undoPushMatrix(recordName, before, removed);
    updateButtonStates();
}

// Removes the matrix with this id and everything under it from the document, depth first. A matrix
// is pushed onto removed before its descendants, in row order. For each row it either recurses
// into the submatrix or removes the row's alternatives matrix, and the matrix itself is deleted
// last. The id must name a matrix in the document. A null removed collects nothing.
void ZIVWindow::deleteMatrix(qint64 id, std::vector<ZIVMatrixPtr> *removed)
{
    const ZIVMatrixPtr matrix = m_doc->getMatrix(id);
    if (removed)
        removed->push_back(matrix);
    for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
        if (matrix->hasChild(row)) {
            deleteMatrix(matrix->getChild(row), removed);
        } else if (matrix->getItem(row)->alternatesMatrixExits()) {
            const ZIVMatrixPtr alternatives = matrix->getAlternativeMatrix(row);
            if (removed)
                removed->push_back(alternatives);
            m_doc->deleteMatrix(alternatives->getId());
        }
    }
    m_doc->deleteMatrix(id);
}

void ZIVWindow::createSubmatrix(const ZIVMatrixPtr &matrix, qint64 itemIndex)
{
    // The row must be one of the criteria matrix on show, unlocked and not
    // refined yet: a second submatrix would orphan the first.
    if (!matrix || matrix != m_currentMatrix || matrix->isAlternativeMatrix() || matrix->isLocked()
        || !matrix->isValidItemIndex(itemIndex) || matrix->hasChild(itemIndex))
        return;
    // One id is needed, for the new submatrix.
    if (refuseWithoutIds(1))
        return;
    // The user is asked only when the row's alternatives matrix exists and has data. An empty one
    // goes without a question.
    if (matrix->getItem(itemIndex)->alternatesMatrixExits() && matrix->getAlternativeMatrix(itemIndex)->hasData()
        && !QSDialogs::showChoice(QStringLiteral("Are you sure you want to create the submatrix?"),
                                  QStringLiteral("Creating the submaxtrix will delete the alternatives matrix which has data."),
                                  QStringLiteral("Create"), this))
        return;

    finishPendingEdits();
    const BeforeCopies before = takeBeforeCopies();
    const qint64 id = m_doc->getNewID();
    // The submatrix knows its parent's id and row index and takes the row's name as its own.
    auto submatrix = std::make_shared<ZIVMatrix>(m_doc.get(), id, matrix->getId(), itemIndex, matrix->getName(itemIndex));
    m_doc->addMatrix(id, submatrix);
    // Links the parent row to the new matrix, which also makes hasChild true for that row.
    matrix->setChild(id, itemIndex);
    updateMatrix();
    // A navigation node is added only when a node is current. The navigation grids are rebuilt in
    // either case.
    if (m_currentNavigationNode)
        MatricesGrid()->addNode(m_currentNavigationNode, id, submatrix->getMatrixName());
    resetNavigationGrids(matrix->getId());
    setDirtyState(true);
    undoPushCreateSubmatrix(QStringLiteral("Create Submatrix"), before, submatrix);
}

// Refines the selected row. getSelectedGridRow gives -2 when no row is selected, and the checks in
// the two-argument overload must turn that away.
void ZIVWindow::createSubmatrix()
{
    createSubmatrix(m_currentMatrix, getSelectedGridRow());
}

void ZIVWindow::clearAllValues()
{
    // Nothing happens without a matrix on show or when it is locked.
    if (!m_currentMatrix || m_currentMatrix->isLocked())
        return;
    if (!QSDialogs::showChoice(QStringLiteral("Are you sure you want to clear all values in this matix?"), QString(),
                               QStringLiteral("Clear"), this))
        return;
    // No row moves: the selected row and its notes stay on show.
    finishTextEdits();
    const BeforeCopies before = takeBeforeCopies();
    m_currentMatrix->clear();
    updateMatrix();
    setDirtyState(true);
    undoPushMatrix(QStringLiteral("Clear All"), before, {});
    ZIVGrid()->setFocus();
}

// Renames the item behind grid row `row`: grid row 3 is item 2. The row's alternatives matrix, its
// submatrix and the submatrix's navigation node all take the same name. Drawing is turned off
// during the changes and restored to its earlier state at the end.
void ZIVWindow::updateRow(qint64 row, const QString &name)
{
    const bool visible = turnOffDrawing();
    const qint64 item = row - 1;
    m_currentMatrix->updateItemName(item, name);
    // The row's alternatives matrix takes the name now, not only after the
    // grid has recorded the rename, so the record's after-copy holds it.
    if (m_currentMatrix->getItem(item)->alternatesMatrixExits())
        m_currentMatrix->getAlternativeMatrix(item)->setMatrixName(name);
    const qint64 child = m_currentMatrix->getChild(item);
    // The navigation grids show only submatrix names, so they are redrawn only when the row has a
    // submatrix.
    if (child > 0) {
        getMatrix(child)->setMatrixName(name);
        if (LinkGridNode *node = getNavigationNode(child))
            node->setName(name);
        redrawGrids();
    }
    updateMatrix();
    // The renamed row is selected again after the refresh.
    ZIVGrid()->setRowSelected(int(row), true);
    turnOnDrawing(visible);
}

// Sets the buttons, lock box, display field and notes field in three passes. It first sets the
// defaults for the matrix on show. A target of the alternatives table then overrides them like a
// missing matrix. A locked matrix then turns off add, delete and notes editing.
void ZIVWindow::updateButtonStates()
{
    IconBevelButton *add = AddButton();
    IconBevelButton *remove = DeleteButton();
    QTextEdit *notes = NotesField();
    if (!m_currentMatrix) {
        add->updateEnabledState(false);
        remove->updateEnabledState(false);
        AddAlternativeButton()->updateEnabledState(false);
        DeleteAlternativeButton()->updateEnabledState(false);
        LockedCheckbox()->setValueChange(false);
        DisplayField()->setText(QStringLiteral("---"));
        notes->setReadOnly(true);
        return;
    }
    // The delete button needs a selected row in the grid.
    const bool rowSelected = ZIVGrid()->getSelectCount() > 0;
    add->updateEnabledState(m_currentMatrix->canAddRow());
    // The rows of an alternatives matrix are the alternatives: they go from
    // every alternatives matrix at once, through the list of alternatives.
    remove->updateEnabledState(rowSelected && !m_currentMatrix->isAlternativeMatrix());
    UnifiedListbox *alternatives = AlternativesListbox();
    // The alternatives buttons keep these states in every later branch. Add stays enabled while
    // the list is below MaxAlternatives, and delete needs a selection in the list.
    AddAlternativeButton()->updateEnabledState(alternatives->rowCount() < MaxAlternatives);
    DeleteAlternativeButton()->updateEnabledState(alternatives->selCount() > 0);
    LockedCheckbox()->setValueChange(m_currentMatrix->isLocked());
    // With the alternatives table as the target, the matrix controls are turned off as if no
    // matrix were shown.
    if (m_targetListbox == AlternativesTableListbox()) {
        add->updateEnabledState(false);
        remove->updateEnabledState(false);
        LockedCheckbox()->setValueChange(false);
        DisplayField()->setText(QStringLiteral("---"));
        notes->setReadOnly(true);
        return;
    }
    // With a row selected, the notes can be edited unless they are shown in part. Without a
    // selection, the read-only state is left as it was.
    if (rowSelected)
        notes->setReadOnly(m_notesShownInPart);
    if (m_currentMatrix->isLocked()) {
        add->updateEnabledState(false);
        remove->updateEnabledState(false);
        notes->setReadOnly(true);
    }
}

// Converts the grid's selected row to an item index, with grid row 1 becoming item 0. With nothing
// selected it returns -2, which stays distinct from the -1 that grid row 0 would give.
qint64 ZIVWindow::getSelectedGridRow() const
{
    const qint64 row = ZIVGrid()->getSelectedRow();
    return row < 0 ? -2 : row - 1;
}

ZIVMatrixPtr ZIVWindow::getMatrix(qint64 id) const
{
    return m_doc->lookupMatrix(id);
}

void ZIVWindow::selectRow(qint64 row)
{
    ZIVGridListbox *grid = ZIVGrid();
    grid->selectRow(row);
    grid->invalidateCell(-1, -1);
}

// Undoes the latest edit and returns false only when neither the field nor the window has anything
// to undo.
bool ZIVWindow::undoEdit()
{
    // The field's own undo cannot reach an edit that left it read-only.
    if (undoFieldEdit())
        return true;
    // Pending edits are finished before the record is replayed, so the replay does not meet an
    // open editor.
    finishPendingEdits();
    if (!m_undo->isUndoable())
        return false;
    m_undo->undo();
    // Redo does this step again first, and a field's edit from before it
    // after.
    m_windowRedoFirst = true;
    setDirtyState(true);
    AppMenu::instance().requestEnableMenuItems();
    return true;
}

// A field's redo goes first unless a window undo has just run and a window redo is available.
bool ZIVWindow::redoEdit()
{
    if (!(m_windowRedoFirst && m_undo->isRedoable()) && redoFieldEdit())
        return true;
    finishPendingEdits();
    if (!m_undo->isRedoable())
        return false;
    m_undo->redo();
    setDirtyState(true);
    AppMenu::instance().requestEnableMenuItems();
    return true;
}

// Throws when no matrix is on show. Notes typed into the field are written to the row first, so
// the copy of the matrix and of its alternatives holds them.
ZIVGridOwner::BeforeCopies ZIVWindow::takeBeforeCopies()
{
    if (!m_currentMatrix)
        throw NilObjectException(QStringLiteral("There is no matrix on show to copy"));
    ZIVGrid()->updateNotes();
    return {UndoMatrixProxy(*m_currentMatrix), m_currentMatrix->getUndoAlternates()};
}

// Builds the after-copies from the current state and pushes one record with the given name. The
// before-copies must come from takeBeforeCopies on the same matrix on show, and submatrices lists
// the matrices a delete took out of the document.
void ZIVWindow::undoPushMatrix(const QString &name, const BeforeCopies &before,
                               const std::vector<ZIVMatrixPtr> &submatrices)
{
    if (!m_currentMatrix)
        throw NilObjectException(QStringLiteral("There is no matrix on show to record \"%1\" for").arg(name));
    UndoMatrixProxy after(*m_currentMatrix);
    auto alternativesAfter = m_currentMatrix->getUndoAlternates();
    m_undo->push(std::make_shared<ZIVMatrixUndo>(name, m_doc, undoHandle(), m_currentMatrix, before.matrix,
                                                 std::move(after), submatrices, before.alternatives,
                                                 std::move(alternativesAfter)));
    AppMenu::instance().requestEnableMenuItems();
}

void ZIVWindow::updateAll()
{
    updateMatrix();
    redrawGrids();
    updateButtonStates();
}

// Works like undoPushMatrix, but pushes the record type for a new submatrix and passes the
// submatrix as a one-item list.
void ZIVWindow::undoPushCreateSubmatrix(const QString &name, const BeforeCopies &before,
                                        const ZIVMatrixPtr &submatrix)
{
    if (!m_currentMatrix)
        throw NilObjectException(QStringLiteral("There is no matrix on show to record \"%1\" for").arg(name));
    UndoMatrixProxy after(*m_currentMatrix);
    auto alternativesAfter = m_currentMatrix->getUndoAlternates();
    m_undo->push(std::make_shared<ZIVCreateSubmatrixUndo>(name, m_doc, undoHandle(), m_currentMatrix, before.matrix,
                                                          std::move(after), std::vector<ZIVMatrixPtr>{submatrix},
                                                          before.alternatives, std::move(alternativesAfter)));
    AppMenu::instance().requestEnableMenuItems();
}

std::vector<UndoMatrixProxy> ZIVWindow::getUndoAlternateMatrices()
{
    // Notes typed for a row of an alternatives matrix go into the copies, as
    // in takeBeforeCopies.
    ZIVGrid()->updateNotes();
    // The list holds one copy of each alternatives matrix in the document, in the document's own
    // order.
    std::vector<UndoMatrixProxy> copies;
    for (const ZIVMatrixPtr &matrix : m_doc->getMatrixList())
        if (matrix->isAlternativeMatrix())
            copies.emplace_back(*matrix);
    return copies;
}

void ZIVWindow::undoPushAlternativeMatrices(const QString &name, std::vector<UndoMatrixProxy> before,
                                            std::vector<UndoMatrixProxy> after, const QStringList &namesBefore,
                                            const QStringList &namesAfter)
{
    m_undo->push(std::make_shared<ZIVUpdateAlternativesUndo>(name, m_doc, undoHandle(), std::move(before),
                                                             std::move(after), namesBefore, namesAfter));
    AppMenu::instance().requestEnableMenuItems();
}

// After the document's alternatives matrices and names are replaced, the list of alternatives is
// reloaded to show them.
void ZIVWindow::replaceAlternativeMatrices(const std::vector<UndoMatrixProxy> &copies, const QStringList &alternatives)
{
    m_doc->replaceAlternativeMatrices(copies, alternatives);
    loadAlternatives();
}

void ZIVWindow::focusAlternativesList()
{
    AlternativesListbox()->setFocus();
}

// The button always deletes the whole row. deleteButtonAction itself refuses an invalid index such
// as -2 when nothing is selected.
void ZIVWindow::DeleteButton_Action(IconBevelButton *)
{
    deleteButtonAction(getSelectedGridRow(), true);
}

void ZIVWindow::AddButton_Action(IconBevelButton *)
{
    addButtonAction();
}

void ZIVWindow::ZIVGrid_Open(ZIVGridListbox *grid)
{
    grid->setWin(this);
}

void ZIVWindow::ZIVGrid_MouseUp(ZIVGridListbox *, qint64, qint64)
{
    updateButtonStates();
}

// Locks or unlocks the matrix on show as one undo step. It does nothing without both a matrix and
// a navigation node.
void ZIVWindow::LockedCheckbox_Action(EnhancedCheckbox *box)
{
    if (!m_currentMatrix || !m_currentNavigationNode)
        return;
    const bool locked = box->isChecked();
    ZIVGridListbox *grid = ZIVGrid();
    // This is read before finishTextEdits closes the editor, so it tells whether an edit was open
    // when the box was clicked.
    const bool editing = grid->activeCellFlag() || grid->isEditing();
    // No row moves: the selected row stays, its notes shown read-only once locked.
    finishTextEdits();
    const BeforeCopies before = takeBeforeCopies();
    m_currentMatrix->setLocked(locked);
    // Locking during an edit moves the focus to the grid, away from the closed editor.
    if (locked && editing)
        grid->setFocus();
    updateLinkGridColors();
    setDirtyState(true);
    // The record is pushed before the refresh, and its after-copy holds the new lock state.
    undoPushMatrix(QStringLiteral("Lock"), before, {});
    updateMatrix();
    updateButtonStates();
}

// Commits any open edit without moving the selection: editItem(-1, -1) ends the grid's cell edit,
// and the alternatives list's editor is closed. The notes are then written to the selected row.
void ZIVWindow::finishTextEdits()
{
    ZIVGridListbox *grid = ZIVGrid();
    if (grid->activeCellFlag() || grid->isEditing())
        grid->editItem(-1, -1);
    UnifiedListbox *alternatives = AlternativesListbox();
    if (alternatives->isEditing())
        alternatives->closeCellEditor();
    grid->updateNotes();
}

// Returns true, after telling the user, when the document cannot supply `count` new ids. Returns
// false when it can and the caller may go on.
bool ZIVWindow::refuseWithoutIds(qint64 count)
{
    if (m_doc->hasNewIDs(count))
        return false;
    QSDialogs::showError(QStringLiteral("The document has run out of ids."), QString(), this);
    return true;
}

// A copy taken for undo must hold what is being typed, and a record's replay,
// which focuses the grid, must not commit an edit half way; the rows may also
// be renumbered, so the notes field lets go of its row.
void ZIVWindow::finishPendingEdits()
{
    finishTextEdits();
    ZIVGrid()->selectRow(-1);
}
