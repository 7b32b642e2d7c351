/*
 * Keeps a single step: push clears everything before the base push.
 */
#include "zivundomanager.h"

void ZIVUndoManager::push(UndoItemPtr action)
{
    clear();
    UndoManager::push(std::move(action));
}

ZIVUndoManager::ZIVUndoManager()
    : UndoManager(0)
{
}
