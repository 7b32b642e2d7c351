/*
 * Implements the base undo record, which holds a name, a shared document and a weak window
 * reference. Its undo, redo and finish do nothing, and both flags always report true. Subclasses
 * reach the document and window through accessors that throw NilObjectException when either is
 * missing.
 */
#include "zivundoitem.h"

#include "errors.h"
#include "zivdocument.h"

QString ZIVUndoItem::getUndoName() const
{
    return m_name;
}

void ZIVUndoItem::undo()
{
}

void ZIVUndoItem::redo()
{
}

void ZIVUndoItem::finish()
{
}

bool ZIVUndoItem::isUndoable() const
{
    return true;
}

bool ZIVUndoItem::isRedoable() const
{
    return true;
}

ZIVUndoItem::ZIVUndoItem(const QString &name, std::shared_ptr<ZIVDocument> doc, std::weak_ptr<UndoWindow> win)
    : m_name(name), m_doc(std::move(doc)), m_win(std::move(win))
{
}

void ZIVUndoItem::updateWindow() const
{
    // lock gives an empty pointer once the window is destroyed, so a step replayed after the
    // window closes skips the refresh.
    if (const auto win = m_win.lock()) {
        win->updateAll();
        win->deselectGridRow();
    }
}

ZIVDocument &ZIVUndoItem::document() const
{
    if (!m_doc)
        throw NilObjectException(QStringLiteral("The undo record \"%1\" has no document").arg(m_name));
    return *m_doc;
}

std::shared_ptr<UndoWindow> ZIVUndoItem::window() const
{
    auto win = m_win.lock();
    if (!win)
        throw NilObjectException(QStringLiteral("The window of the undo record \"%1\" is gone").arg(m_name));
    return win;
}
