#pragma once

#include "undoiteminterface.h"
#include "undowindow.h"

#include <memory>

class ZIVDocument;

// The base of the document window's undo records: a name, the document and a
// weak reference to the window. Its own undo, redo and finish do nothing.
class ZIVUndoItem : public UndoItemInterface
{
public:
    QString getUndoName() const override;
    void undo() override;
    void redo() override;
    void finish() override;
    bool isUndoable() const override;
    bool isRedoable() const override;
    explicit ZIVUndoItem(const QString &name, std::shared_ptr<ZIVDocument> doc = {}, std::weak_ptr<UndoWindow> win = {});
    // Has the window rebuild its views and select no grid row; does nothing
    // once the window is gone.
    void updateWindow() const;

protected:
    // The document; a record without one raises NilObjectException.
    ZIVDocument &document() const;
    // The window; once it is gone, NilObjectException.
    std::shared_ptr<UndoWindow> window() const;

private:
    QString m_name;
    std::shared_ptr<ZIVDocument> m_doc;
    std::weak_ptr<UndoWindow> m_win;
};
