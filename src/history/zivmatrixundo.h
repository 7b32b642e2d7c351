#pragma once

#include "zivmatrix.h"
#include "zivundoitem.h"

#include <vector>

// A change of one matrix: its rows, judgements, lock flag or a row name,
// together with the submatrices the change took out of the document and the
// alternatives matrices hanging from the matrix's rows. Undo restores the
// before-copies, redo the after-copies; both then have the window show the
// matrix.
class ZIVMatrixUndo : public ZIVUndoItem
{
public:
    void undo() override;
    void redo() override;
    // The child matrices are the objects themselves, with their contents.
    ZIVMatrixUndo(const QString &name, std::shared_ptr<ZIVDocument> doc, std::weak_ptr<UndoWindow> win,
                  ZIVMatrixPtr matrix, UndoMatrixProxy before, UndoMatrixProxy after,
                  std::vector<ZIVMatrixPtr> childMatrices,
                  std::vector<ZIVUndoMatrixAlternateMatrix> alternativesBefore,
                  std::vector<ZIVUndoMatrixAlternateMatrix> alternativesAfter);
    // Registers every child matrix again under its own id.
    void addChildMatrices();
    void removeChildMatrices();
    // Gives the submatrices their rows' indexes, drops orphans and has the
    // window show the matrix.
    void cleanUp();
    // Restores each alternatives matrix from its copy, creating it under the
    // copy's id when the document no longer holds one. Orphans are left to
    // cleanUp, which removes them once for the whole step.
    void updateAlternateMatrices(const std::vector<ZIVUndoMatrixAlternateMatrix> &copies);

protected:
    enum class ChildStep { Add, Remove };
    // Restores the before-copies (undo) or the after-copies (redo), treating
    // the child matrices as the step says, and shows the matrix.
    void replay(bool before, ChildStep step);

private:
    void relinkSubmatrices();
    void restoreSubmatrixNames(const UndoMatrixProxy &copy);

    ZIVMatrixPtr m_matrix;
    UndoMatrixProxy m_redoProxyItem;
    UndoMatrixProxy m_undoProxyItem;
    std::vector<ZIVMatrixPtr> m_childMatrixList;
    std::vector<ZIVUndoMatrixAlternateMatrix> m_undoAltProxyList;
    std::vector<ZIVUndoMatrixAlternateMatrix> m_redoAltProxyList;
};
