#include "zivmatrixundo.h"

#include "errors.h"
#include "zivdocument.h"

void ZIVMatrixUndo::undo()
{
    replay(true, ChildStep::Add);
}

void ZIVMatrixUndo::redo()
{
    replay(false, ChildStep::Remove);
}

ZIVMatrixUndo::ZIVMatrixUndo(const QString &name, std::shared_ptr<ZIVDocument> doc, std::weak_ptr<UndoWindow> win,
                             ZIVMatrixPtr matrix, UndoMatrixProxy before, UndoMatrixProxy after,
                             std::vector<ZIVMatrixPtr> childMatrices,
                             std::vector<ZIVUndoMatrixAlternateMatrix> alternativesBefore,
                             std::vector<ZIVUndoMatrixAlternateMatrix> alternativesAfter)
    : ZIVUndoItem(name, std::move(doc), std::move(win)),
      m_matrix(std::move(matrix)),
      m_redoProxyItem(std::move(after)),
      m_undoProxyItem(std::move(before)),
      m_childMatrixList(std::move(childMatrices)),
      m_undoAltProxyList(std::move(alternativesBefore)),
      m_redoAltProxyList(std::move(alternativesAfter))
{
    if (!m_matrix)
        throw NilObjectException(QStringLiteral("The undo record \"%1\" has no matrix").arg(name));
}

void ZIVMatrixUndo::addChildMatrices()
{
    for (const ZIVMatrixPtr &child : m_childMatrixList)
        document().addMatrix(child->getId(), child);
}

void ZIVMatrixUndo::removeChildMatrices()
{
    for (const ZIVMatrixPtr &child : m_childMatrixList)
        document().deleteMatrix(child->getId());
}

void ZIVMatrixUndo::cleanUp()
{
    relinkSubmatrices();
    document().removeOrphans();
    const auto win = window();
    win->selectMatrix(m_matrix->getId(), true);
    win->resetNavigationGrids(m_matrix->getId());
    updateWindow();
}

void ZIVMatrixUndo::updateAlternateMatrices(const std::vector<ZIVUndoMatrixAlternateMatrix> &copies)
{
    ZIVDocument &doc = document();
    for (const ZIVUndoMatrixAlternateMatrix &copy : copies) {
        if (!doc.isValidMatrixId(copy.id()))
            doc.addMatrix(copy.id(), std::make_shared<ZIVMatrix>(&doc, copy.id(), m_matrix->getId(), 0, QString()));
        copy.proxy().undoInBatch(*doc.lookupMatrix(copy.id()));
    }
}

void ZIVMatrixUndo::replay(bool before, ChildStep step)
{
    window()->focusGrid();
    // The orphans go once, in cleanUp, after every copy is back.
    const UndoMatrixProxy &copy = before ? m_undoProxyItem : m_redoProxyItem;
    copy.undoInBatch(*m_matrix);
    if (step == ChildStep::Add)
        addChildMatrices();
    else
        removeChildMatrices();
    updateAlternateMatrices(before ? m_undoAltProxyList : m_redoAltProxyList);
    restoreSubmatrixNames(copy);
    // Ids the step handed out are free again once it is undone; the one step
    // kept never meets a later matrix holding them.
    document().nextId = copy.documentNextId();
    cleanUp();
}

// A row move renews each submatrix's parent row, but the copies restore only
// the matrix and its rows: without this a submatrix would keep naming the row
// it sat in before the undo or redo.
void ZIVMatrixUndo::relinkSubmatrices()
{
    ZIVDocument &doc = document();
    for (qint64 row = 0; row < m_matrix->getRowCount(); ++row) {
        const qint64 child = m_matrix->getChild(row);
        if (child > 0 && doc.isValidMatrixId(child))
            doc.lookupMatrix(child)->setParentIndex(row);
    }
}

// A renamed row renames its submatrix too; the copy brings both names back.
void ZIVMatrixUndo::restoreSubmatrixNames(const UndoMatrixProxy &copy)
{
    ZIVDocument &doc = document();
    const auto &names = copy.submatrixNames();
    for (qint64 row = 0; row < m_matrix->getRowCount() && row < qint64(names.size()); ++row) {
        const qint64 child = m_matrix->getChild(row);
        if (names[std::size_t(row)] && child > 0 && doc.isValidMatrixId(child))
            doc.lookupMatrix(child)->setMatrixName(*names[std::size_t(row)]);
    }
}
