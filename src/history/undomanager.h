#pragma once

#include "undoiteminterface.h"

#include <memory>
#include <vector>

using UndoItemPtr = std::shared_ptr<UndoItemInterface>;

// A stack of undoable actions with a depth limit and one pending redo action.
//
// A limit n >= 0 keeps at most n + 1 actions; -1 means no limit. Errors raised
// by an action propagate to the caller: an action whose finish or undo raises
// has already left the stack and is lost; one whose redo raises stays the
// redo action.
class UndoManager
{
public:
    // Empties the stack and forgets the current and the redo action.
    virtual void clear();
    explicit UndoManager(qint64 limit);
    virtual ~UndoManager();
    // The newest action after the last push, undo or trim; none when empty.
    virtual UndoItemPtr getCurrentItem() const;
    // The redo action's name, or "".
    virtual QString getRedoName() const;
    // The newest action's name, or "".
    virtual QString getUndoName() const;
    virtual bool isRedoable() const;
    virtual bool isUndoable() const;
    // The action that many places below the newest (0 is the newest), or none.
    virtual UndoItemPtr peek(qint64 depth) const;
    // Removes the newest action.
    virtual void pop();
    // Appends the action; none is ignored. A newest action that can no longer
    // be undone is dropped first; a full stack drops its oldest.
    virtual void push(UndoItemPtr action);
    virtual void redo();
    // Any value below -1 means no limit; a limit >= 0 trims the oldest actions.
    virtual void setStackLimit(qint64 limit);
    virtual void undo();

    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

private:
    UndoItemPtr m_currentUndoItem;
    UndoItemPtr m_redoItem;
    qint64 m_stackLimit = -1;
    std::vector<UndoItemPtr> m_undoStack;
};
