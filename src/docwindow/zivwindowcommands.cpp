/*
 * Menu and shortcut handlers for a document window. Each `_..._Action` hands the command to a
 * window method and returns true to mark it handled; undo and redo instead return what `undoEdit`
 * or `redoEdit` reports. The Module handlers check again that the current matrix can be edited and
 * that the selected row is valid before acting. Locking or unlocking all matrices is the one
 * handler with its own body: it asks first, sets every flag, then brings the trees, undo and views
 * in line.
 */
#include "zivwindow.h"

#include "consoleutilities.h"
#include "enhancedcheckbox.h"
#include "linkgrid.h"
#include "qsdialogs.h"
#include "snapshotmanager.h"
#include "snapshotwindow.h"
#include "zivdocument.h"
#include "zivundomanager.h"

#include <QApplication>

#include <algorithm>

// A document with no file yet goes through Save As, so a first save picks a path. True is returned
// even if the save fails or the dialog is cancelled.
bool ZIVWindow::_FileSave_Action()
{
    if (m_doc->getFolderItem().isEmpty())
        saveFileAs();
    else
        save();
    return true;
}

bool ZIVWindow::_FileSaveAs_Action()
{
    saveFileAs();
    return true;
}

bool ZIVWindow::_FilePrint_Action()
{
    printWithDialogs();
    return true;
}

bool ZIVWindow::_EditUndo_Action()
{
    return undoEdit();
}

bool ZIVWindow::_EditRedo_Action()
{
    return redoEdit();
}

bool ZIVWindow::_EditSnapshots_Action()
{
    // A snapshot window names its parent with the next number from the shared counter, which is
    // incremented after use: a counter of 3 gives "Snapshot 3" and leaves 4.
    const QString parentName =
        m_isSnapshot ? QStringLiteral("Snapshot ") + QString::number(getNextWindowNumber()) : m_windowTitle;
    SnapshotWindow::showWithin(this, parentName, m_ssm->getSnapshots());
    return true;
}

bool ZIVWindow::_EditTakeSnapshotNow_Action()
{
    // The document's current XML becomes a snapshot; the beep is the only sign that it was taken.
    m_ssm->addSnapshot(m_doc->getXMLBytes());
    QApplication::beep();
    return true;
}

bool ZIVWindow::_ConfigureWindowBoth_Action()
{
    checkConfiguration(WindowConfig::Both);
    configureWindow(WindowConfig::Both);
    return true;
}

bool ZIVWindow::_ConfigureWindowMatrix_Action()
{
    checkConfiguration(WindowConfig::Matrix);
    configureWindow(WindowConfig::Matrix);
    return true;
}

bool ZIVWindow::_ConfigureWindowInfo_Action()
{
    checkConfiguration(WindowConfig::Info);
    configureWindow(WindowConfig::Info);
    return true;
}

bool ZIVWindow::_HelpTest_Action()
{
    ConsoleUtilities::showConsole();
    return true;
}

bool ZIVWindow::_LockMatricesLockAll_Action()
{
    lockAllMatrices(true);
    return true;
}

bool ZIVWindow::_LockMatricesUnlockAll_Action()
{
    lockAllMatrices(false);
    return true;
}

void ZIVWindow::lockAllMatrices(bool locked)
{
    const QString message = locked ? QStringLiteral("Are you sure you want to lock all the matrices?")
                                   : QStringLiteral("Are you sure you want to unlock all the matrices?");
    if (!QSDialogs::showChoice(message, QString(), locked ? QStringLiteral("Lock") : QStringLiteral("Unlock"), this))
        return;
    const std::vector<ZIVMatrixPtr> matrices = m_doc->getMatrixList();
    // Computed before `lockMatrices`, because afterwards every flag equals `locked` and this test
    // would always be false.
    const bool changes = std::any_of(matrices.cbegin(), matrices.cend(),
                                     [locked](const ZIVMatrixPtr &matrix) { return matrix->isLocked() != locked; });
    m_doc->lockMatrices(locked);
    LockedCheckbox()->setValueChange(locked);
    // Only the first root of each tree is walked, and only when the tree has a root.
    if (LinkGrid *tree = MatricesGrid(); tree->getRootCount() > 0)
        updateAllGridLocks(tree->getRoot(0), locked);
    if (LinkGrid *tree = AlternativesLinkGrid(); tree->getRootCount() > 0)
        updateAllGridLocks(tree->getRoot(0), locked);
    redrawGrids();
    setDirtyState(true);
    // The kept step would put back lock flags of before this command without
    // saying so; it stays only when no flag changed.
    if (changes)
        undo().clear();
    // Every view follows the new flags at once: the grid, its buttons and the
    // trees' colours, which tell a locked matrix that is not complete apart.
    updateMatrix();
    updateButtonStates();
    updateLinkGridColors();
}

bool ZIVWindow::_HelpDump_Action()
{
    debug();
    ConsoleUtilities::showConsole();
    QApplication::beep();
    return true;
}

bool ZIVWindow::_ModuleShowGlobalPriorities_Action()
{
    // The window's own state, not the shared check mark, which may still show
    // another window's.
    showHideGlobalPriorities(m_showGlobalPriorities);
    return true;
}

bool ZIVWindow::_ModuleShowMainMatrix_Action()
{
    showHideGlobalPriorities(true);
    moveToMatrix(0);
    return true;
}

bool ZIVWindow::_ModuleAddRow_Action()
{
    // A shortcut can arrive while the item shows an older state.
    if (canEditCurrentMatrix() && m_currentMatrix->canAddRow())
        addButtonAction();
    return true;
}

bool ZIVWindow::_ModuleDeleteRow_Action()
{
    // The selected row may be out of range, for example with no selection; `isValidItemIndex`
    // guards both delete commands.
    const qint64 row = getSelectedGridRow();
    if (canEditCurrentMatrix() && m_currentMatrix->isValidItemIndex(row))
        deleteButtonAction(row, true);
    return true;
}

bool ZIVWindow::_ModuleDeleteMatrix_Action()
{
    const qint64 row = getSelectedGridRow();
    // Deleting a matrix needs a selected row that has a child matrix; creating a submatrix further
    // down needs a row without one.
    if (canEditCurrentMatrix() && m_currentMatrix->isValidItemIndex(row) && m_currentMatrix->hasChild(row))
        deleteButtonAction(row, false);
    return true;
}

bool ZIVWindow::_ModuleClearAllValues_Action()
{
    if (canEditCurrentMatrix())
        clearAllValues();
    return true;
}

bool ZIVWindow::_ModuleCreateSubMatrix_Action()
{
    const qint64 row = getSelectedGridRow();
    if (canEditCurrentMatrix() && m_currentMatrix->isValidItemIndex(row) && !m_currentMatrix->hasChild(row))
        createSubmatrix();
    return true;
}
