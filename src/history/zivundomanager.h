#pragma once

#include "undomanager.h"

// The document window's undo manager: exactly one step. Every push, of none
// too, first empties it, so a new action replaces both the undo and the redo
// step.
class ZIVUndoManager : public UndoManager
{
public:
    void push(UndoItemPtr action) override;
    ZIVUndoManager();
};
