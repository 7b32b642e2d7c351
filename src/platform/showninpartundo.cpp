/*
 * Runs the owner's callbacks when Qt's undo stack undoes or redoes this item, skipping an empty
 * one.
 */
#include "showninpartundo.h"

#include <utility>

ShownInPartUndo::ShownInPartUndo(std::function<void()> undone, std::function<void()> redone)
    : m_undone(std::move(undone))
    , m_redone(std::move(redone))
{
}

void ShownInPartUndo::undo()
{
    if (m_undone)
        m_undone();
}

void ShownInPartUndo::redo()
{
    if (m_redone)
        m_redone();
}
