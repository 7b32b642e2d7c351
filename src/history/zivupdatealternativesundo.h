#pragma once

#include "zivundoitem.h"

#include <QStringList>

#include <vector>

// A change of the list of alternatives, which changes every alternatives
// matrix: undo and redo restore all of them and the list of names.
//
// The names are kept beside the copies and restored as they were: a document
// without alternatives matrices has no rows to rebuild them from.
class ZIVUpdateAlternativesUndo : public ZIVUndoItem
{
public:
    void undo() override;
    void redo() override;
    ZIVUpdateAlternativesUndo(const QString &name, std::shared_ptr<ZIVDocument> doc, std::weak_ptr<UndoWindow> win,
                              std::vector<UndoMatrixProxy> before, std::vector<UndoMatrixProxy> after,
                              QStringList alternativesBefore, QStringList alternativesAfter);

private:
    void replay(const std::vector<UndoMatrixProxy> &copies, const QStringList &alternatives);

    std::vector<UndoMatrixProxy> m_undoList;
    std::vector<UndoMatrixProxy> m_redoList;
    QStringList m_undoAlternatives;
    QStringList m_redoAlternatives;
};
