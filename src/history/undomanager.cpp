#include "undomanager.h"

#include "errors.h"

void UndoManager::clear()
{
    m_undoStack.clear();
    m_currentUndoItem.reset();
    m_redoItem.reset();
}

UndoManager::UndoManager(qint64 limit)
{
    setStackLimit(limit);
}

UndoManager::~UndoManager()
{
    m_currentUndoItem.reset();
    m_redoItem.reset();
    m_undoStack.clear();
}

UndoItemPtr UndoManager::getCurrentItem() const
{
    return m_currentUndoItem;
}

QString UndoManager::getRedoName() const
{
    return m_redoItem ? m_redoItem->getUndoName() : QString();
}

QString UndoManager::getUndoName() const
{
    return m_undoStack.empty() ? QString() : m_undoStack.back()->getUndoName();
}

bool UndoManager::isRedoable() const
{
    return m_redoItem && m_redoItem->isRedoable();
}

bool UndoManager::isUndoable() const
{
    return !m_undoStack.empty() && m_currentUndoItem && m_currentUndoItem->isUndoable();
}

UndoItemPtr UndoManager::peek(qint64 depth) const
{
    const qint64 last = qint64(m_undoStack.size()) - 1;
    // A negative depth lies above the newest action; tested apart, as
    // last - depth would overflow for the most negative depths.
    if (depth < 0)
        throw OutOfBoundsException(QStringLiteral("Depth %1 is above the newest action").arg(depth));
    if (depth > last)
        return {};
    return m_undoStack[std::size_t(last - depth)];
}

void UndoManager::pop()
{
    if (m_undoStack.empty())
        return;
    m_undoStack.pop_back();
    if (!m_undoStack.empty()) {
        m_currentUndoItem = m_undoStack.back();
        m_redoItem.reset();
    }
}

void UndoManager::push(UndoItemPtr action)
{
    if (!action)
        return;
    if (const UndoItemPtr newest = peek(0)) {
        newest->finish();
        if (!newest->isUndoable())
            pop();
    }
    if (m_stackLimit >= 0 && qint64(m_undoStack.size()) - 1 >= m_stackLimit) {
        m_undoStack.erase(m_undoStack.begin());
        if (m_undoStack.empty())
            m_redoItem.reset();
    }
    m_undoStack.push_back(action);
    m_currentUndoItem = std::move(action);
}

void UndoManager::redo()
{
    // Held here as well: a push that empties the manager must not release
    // the action while it runs.
    const UndoItemPtr action = m_redoItem;
    if (!action)
        return;
    action->redo();
    push(action);
    m_redoItem.reset();
}

void UndoManager::setStackLimit(qint64 limit)
{
    m_stackLimit = limit >= -1 ? limit : -1;
    if (m_stackLimit < 0)
        return;
    // Counted from the last index: limit + 1 would overflow for the largest limit.
    const qint64 excess = qint64(m_undoStack.size()) - 1 - m_stackLimit;
    if (excess > 0)
        m_undoStack.erase(m_undoStack.begin(), m_undoStack.begin() + std::ptrdiff_t(excess));
    m_currentUndoItem = peek(0);
}

void UndoManager::undo()
{
    if (m_undoStack.empty())
        return;
    const UndoItemPtr action = m_undoStack.back();
    m_undoStack.pop_back();
    // Whatever the action raises, the current action is the newest one left.
    m_currentUndoItem = peek(0);
    action->finish();
    action->undo();
    m_redoItem = action;
}
