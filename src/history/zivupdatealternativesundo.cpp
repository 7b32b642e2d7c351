/*
 * Undoes or redoes a change of the alternatives list. It hands the window the stored copies of the
 * alternatives matrices and the saved names, then restores the document's id counter and refreshes
 * the views. Undo and redo share replay and differ only in whether they pass the before set or the
 * after set.
 */
#include "zivupdatealternativesundo.h"

#include "zivdocument.h"

void ZIVUpdateAlternativesUndo::undo()
{
    replay(m_undoList, m_undoAlternatives);
}

void ZIVUpdateAlternativesUndo::redo()
{
    replay(m_redoList, m_redoAlternatives);
}

ZIVUpdateAlternativesUndo::ZIVUpdateAlternativesUndo(const QString &name, std::shared_ptr<ZIVDocument> doc,
                                                     std::weak_ptr<UndoWindow> win, std::vector<UndoMatrixProxy> before,
                                                     std::vector<UndoMatrixProxy> after, QStringList alternativesBefore,
                                                     QStringList alternativesAfter)
    : ZIVUndoItem(name, std::move(doc), std::move(win)),
      m_undoList(std::move(before)),
      m_redoList(std::move(after)),
      m_undoAlternatives(std::move(alternativesBefore)),
      m_redoAlternatives(std::move(alternativesAfter))
{
}

void ZIVUpdateAlternativesUndo::replay(const std::vector<UndoMatrixProxy> &copies, const QStringList &alternatives)
{
    // window() throws NilObjectException when the window is gone, and it runs before anything is
    // replaced, so a closed window aborts the step with the document untouched.
    const auto win = window();
    win->focusAlternativesList();
    win->replaceAlternativeMatrices(copies, alternatives);
    // Only rows of alternatives matrices take ids here; without such a matrix
    // the counter did not move.
    if (!copies.empty())
        document().nextId = copies.front().documentNextId();
    updateWindow();
}
