#pragma once

#include <QString>

// One undoable action: it does its own work when the undo manager tells it to.
class UndoItemInterface
{
public:
    virtual ~UndoItemInterface() = default;

    // Runs just before the action is undone, and on the newest action when the
    // generic manager pushes another one above it.
    virtual void finish() = 0;
    // The display name, for both directions.
    virtual QString getUndoName() const = 0;
    virtual bool isRedoable() const = 0;
    virtual bool isUndoable() const = 0;
    virtual void redo() = 0;
    virtual void undo() = 0;
};
