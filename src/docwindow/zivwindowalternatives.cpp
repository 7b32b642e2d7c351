#include "zivwindow.h"

#include "iconbevelbutton.h"
#include "qsdialogs.h"
#include "unifiedlistbox.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"

#include <QHeaderView>

#include <algorithm>

void ZIVWindow::loadAlternatives()
{
    UnifiedListbox *list = AlternativesListbox();
    list->deleteAllRows();
    for (const QString &name : std::as_const(m_doc->alternatives))
        addAlternativeRow(name);
    populateAlternativeNavigationGrid();
}

void ZIVWindow::addAlternativeRow(const QString &name)
{
    UnifiedListbox *list = AlternativesListbox();
    const int row = list->addRow(name);
    list->setCellBorder(row, 0, Qt::BottomEdge, ListBox::BorderThinDotted);
}

void ZIVWindow::addAlternative(const QString &name, qint64 row)
{
    m_doc->setRowInAlternativeMatrices(name, row);
    updateMatrix();
}

void ZIVWindow::deleteAlternativeRow(qint64 row)
{
    m_doc->deleteAlternativeRow(row);
}

void ZIVWindow::updateAlternativeMatrices()
{
    if (!m_currentMatrix)
        return;
    m_currentMatrix->updateAltMatrixNames();
    populateAlternativeNavigationGrid();
}

void ZIVWindow::addAlternativeMatrix(qint64 row)
{
    m_doc->addAlternativeMatrix(*m_currentMatrix, row);
    populateAlternativeNavigationGrid();
}

void ZIVWindow::AddAlternativeButton_Action(IconBevelButton *)
{
    UnifiedListbox *list = AlternativesListbox();
    if (list->rowCount() >= MaxAlternatives)
        return;
    // One row id in every alternatives matrix.
    const auto matrices = m_doc->getMatrixList();
    if (refuseWithoutIds(std::count_if(matrices.begin(), matrices.end(),
                                       [](const ZIVMatrixPtr &matrix) { return matrix->isAlternativeMatrix(); })))
        return;
    // The new rows come last: no grid row moves, so the selected one stays.
    finishTextEdits();
    auto before = getUndoAlternateMatrices();
    const QStringList namesBefore = m_doc->alternatives;
    addAlternativeRow(QString());
    addAlternative(QString(), -1);
    list->editCell(list->rowCount() - 1, 0);
    undoPushAlternativeMatrices(QStringLiteral("Add Alternative"), std::move(before), getUndoAlternateMatrices(),
                                namesBefore, m_doc->alternatives);
    setDirtyState(true);
    updateButtonStates();
}

void ZIVWindow::DeleteAlternativeButton_Action(IconBevelButton *)
{
    UnifiedListbox *list = AlternativesListbox();
    if (list->listIndex() < 0)
        return;
    if (!QSDialogs::showChoice(QStringLiteral("Are you sure you want to delete the row?"),
                               QStringLiteral("This row will be deleted for all the alternative matrices."),
                               QStringLiteral("Delete"), this))
        return;
    finishTextEdits();
    // Only the rows of an alternatives matrix on show are renumbered; the
    // notes field must let go of such a row.
    if (m_currentMatrix && m_currentMatrix->isAlternativeMatrix())
        ZIVGrid()->selectRow(-1);
    const int row = list->listIndex();
    if (row < 0 || row >= m_doc->alternatives.size())
        return;
    auto before = getUndoAlternateMatrices();
    const QStringList namesBefore = m_doc->alternatives;
    deleteAlternativeRow(row);
    list->removeRow(row);
    updateAlternativeMatrices();
    updateMatrix();
    undoPushAlternativeMatrices(QStringLiteral("Delete Alternative"), std::move(before), getUndoAlternateMatrices(),
                                namesBefore, m_doc->alternatives);
    setDirtyState(true);
    updateButtonStates();
}

void ZIVWindow::AlternativesListbox_Open(UnifiedListbox *list)
{
    list->setColumnEditable(0, true);
    // The one column, and the rule under each name, span the whole list.
    list->horizontalHeader()->setStretchLastSection(true);
}

// A rename is recorded, unlike a plain list edit: the one step kept from
// before would otherwise put the alternatives matrices back under the old
// names.
void ZIVWindow::AlternativesListbox_CellLostFocus(UnifiedListbox *list, int row, int)
{
    if (row < 0 || row >= m_doc->alternatives.size() || row >= list->rowCount())
        return;
    const QString name = list->cellText(row, 0);
    if (name == m_doc->alternatives.at(row))
        return;
    auto before = getUndoAlternateMatrices();
    const QStringList namesBefore = m_doc->alternatives;
    m_doc->setRowInAlternativeMatrices(name, row);
    updateMatrix();
    undoPushAlternativeMatrices(QStringLiteral("Rename Alternative"), std::move(before), getUndoAlternateMatrices(),
                                namesBefore, m_doc->alternatives);
    setDirtyState(true);
}

// As in the grid's name cells, the first keystroke makes the document
// changed, so that closing or quitting asks before a typed name is lost.
void ZIVWindow::AlternativesListbox_CellTextChange(UnifiedListbox *, int, int)
{
    setDirtyState(true);
}

void ZIVWindow::AlternativesListbox_Change(UnifiedListbox *list)
{
    DeleteAlternativeButton()->updateEnabledState(list->selCount() > 0);
}

void ZIVWindow::AlternativesListbox_CellAction(UnifiedListbox *list, int, int)
{
    list->setFocus();
}

// The list reports the new place before it moves its own row: every
// alternatives matrix and the list of names move with it here, recorded as
// one step, and the list then shows the same order.
bool ZIVWindow::AlternativesListbox_DragReorderRows(UnifiedListbox *, int newPosition, int)
{
    const qint64 from = m_currentDragRow;
    QStringList names = m_doc->alternatives;
    if (from < 0 || from >= names.size() || newPosition < 0 || newPosition >= names.size() || from == newPosition)
        return false;
    finishTextEdits();
    // As for a deletion: the rows of an alternatives matrix on show move, and
    // the notes field must let go of its row before they do.
    if (m_currentMatrix && m_currentMatrix->isAlternativeMatrix())
        ZIVGrid()->selectRow(-1);
    auto before = getUndoAlternateMatrices();
    const QStringList namesBefore = names;
    m_doc->moveAlternativeRow(from, newPosition);
    names.move(from, newPosition);
    m_doc->updateAlternatives(names);
    undoPushAlternativeMatrices(QStringLiteral("Move Alternative"), std::move(before), getUndoAlternateMatrices(),
                                namesBefore, names);
    setDirtyState(true);
    return false;
}

void ZIVWindow::AlternativesListbox_DragRow(UnifiedListbox *, int row)
{
    m_currentDragRow = row;
}

void ZIVWindow::AlternativesListbox_DropObject(UnifiedListbox *list)
{
    QStringList names;
    for (int row = 0; row < list->rowCount(); ++row)
        names << list->cellText(row, 0);
    m_doc->updateAlternatives(names);
    updateMatrix();
}
