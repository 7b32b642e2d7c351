#include "zivwindow.h"

#include "iconbevelbutton.h"
#include "unifiedlistbox.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"

#include <QTextEdit>

void ZIVWindow::storeNotes(qint64)
{
}

void ZIVWindow::updateRow(qint64, const QString &)
{
}

void ZIVWindow::updateAlternativeMatrices()
{
}

void ZIVWindow::setDirtyState(bool dirty)
{
    if (dirty)
        m_saveSnapshot = true;
    else
        m_isSnapshot = false;
    setWindowModified(dirty);
}

void ZIVWindow::undoPushMatrix(const QString &, const UndoMatrixProxy &,
                               const std::vector<ZIVUndoMatrixAlternateMatrix> &, const std::vector<ZIVMatrixPtr> &)
{
}

void ZIVWindow::updateButtonStates()
{
}

void ZIVWindow::createSubmatrix(const ZIVMatrixPtr &, qint64)
{
}

void ZIVWindow::deleteButtonAction(qint64, bool)
{
}

qint64 ZIVWindow::getSelectedGridRow() const
{
    const qint64 row = ZIVGrid()->getSelectedRow();
    return row < 0 ? -2 : row - 1;
}

ZIVMatrixPtr ZIVWindow::getMatrix(qint64 id) const
{
    return m_doc->getMatrix(id);
}

void ZIVWindow::updateAll()
{
}

void ZIVWindow::replaceAlternativeMatrices(const std::vector<UndoMatrixProxy> &copies, const QStringList &alternatives)
{
    m_doc->replaceAlternativeMatrices(copies, alternatives);
}

void ZIVWindow::focusAlternativesList()
{
    AlternativesListbox()->setFocus();
}

void ZIVWindow::setDocumentTitle(const QString &title)
{
    m_windowTitle = title;
    setWindowTitle(title + QStringLiteral("[*]"));
}

void ZIVWindow::NotesField_LostFocus(QTextEdit *)
{
}

void ZIVWindow::NotesField_TextChange(QTextEdit *)
{
}

void ZIVWindow::GoalField_LostFocus(QTextEdit *field)
{
    m_doc->goal = field->toPlainText();
}

void ZIVWindow::GoalField_TextChange(QTextEdit *field)
{
    setDirtyState(true);
    m_doc->goal = field->toPlainText();
}

void ZIVWindow::DeleteAlternativeButton_Action(IconBevelButton *)
{
}

void ZIVWindow::AddAlternativeButton_Action(IconBevelButton *)
{
}

void ZIVWindow::AlternativesListbox_Open(UnifiedListbox *list)
{
    list->setColumnEditable(0, true);
}

void ZIVWindow::AlternativesListbox_CellLostFocus(UnifiedListbox *, int, int)
{
}

void ZIVWindow::AlternativesListbox_Change(UnifiedListbox *)
{
}

void ZIVWindow::AlternativesListbox_CellAction(UnifiedListbox *list, int, int)
{
    list->setFocus();
}

bool ZIVWindow::AlternativesListbox_DragReorderRows(UnifiedListbox *, int, int)
{
    return false;
}

void ZIVWindow::AlternativesListbox_DragRow(UnifiedListbox *, int row)
{
    m_currentDragRow = row;
}

void ZIVWindow::AlternativesListbox_DropObject(UnifiedListbox *)
{
}

void ZIVWindow::DeleteButton_Action(IconBevelButton *)
{
}

void ZIVWindow::AddButton_Action(IconBevelButton *)
{
}

void ZIVWindow::ZIVGrid_Open(ZIVGridListbox *grid)
{
    grid->setWin(this);
}

void ZIVWindow::ZIVGrid_MouseUp(ZIVGridListbox *, qint64, qint64)
{
    updateButtonStates();
}

void ZIVWindow::LockedCheckbox_Action(EnhancedCheckbox *)
{
}
