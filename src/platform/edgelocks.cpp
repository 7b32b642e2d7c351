/*
 * Moves and stretches controls by how much their container's size has changed. Each container's
 * locks live in one EdgeLocks object, which is a direct child of the container and is found by its
 * object name. setLocks records a control's edges and the order controls were added. The resize
 * filter calls follow(), which applies the change since the last known size to each control and
 * then to any locks that control owns.
 */
#include "edgelocks.h"

#include <QEvent>
#include <QWidget>

EdgeLocks::EdgeLocks(QWidget *container)
    : QObject(container), m_container(container), m_lastSize(container->size())
{
    // find() locates the locks by this name, so it must not change.
    setObjectName(QStringLiteral("EdgeLocks"));
    container->installEventFilter(this);
}

EdgeLocks *EdgeLocks::of(QWidget *container)
{
    if (EdgeLocks *existing = find(container))
        return existing;
    return new EdgeLocks(container);
}

EdgeLocks *EdgeLocks::find(const QWidget *container)
{
    if (!container)
        return nullptr;
    // Direct children only, so the locks of a nested container are never returned for its parent.
    return container->findChild<EdgeLocks *>(QStringLiteral("EdgeLocks"), Qt::FindDirectChildrenOnly);
}

void EdgeLocks::setLocks(QWidget *control, Edges edges)
{
    // Distances count from the container's present size on.
    follow();
    if (!edges) {
        m_locks.remove(control);
        m_order.removeAll(control);
        return;
    }
    // The list keeps the order of first locking, so controls are moved in that order.
    if (!m_locks.contains(control))
        m_order.append(control);
    m_locks.insert(control, edges);
}

EdgeLocks::Edges EdgeLocks::locks(const QWidget *control) const
{
    return m_locks.value(control);
}

QWidget *EdgeLocks::container() const
{
    return m_container;
}

void EdgeLocks::follow()
{
    if (!m_container)
        return;
    const QSize size = m_container->size();
    const int dx = size.width() - m_lastSize.width();
    const int dy = size.height() - m_lastSize.height();
    // Stored before the loop, so each change in size is applied only once.
    m_lastSize = size;
    if (dx == 0 && dy == 0)
        return;
    for (const QPointer<QWidget> &control : std::as_const(m_order)) {
        if (!control)
            continue;
        const Edges edges = m_locks.value(control);
        QRect place = control->geometry();
        // Example: the container grows from 100 to 150 wide, so dx is 50; a control locked left
        // and right gets 50 wider, one locked only right moves 50 to the right.
        if (edges.testFlag(LockRight)) {
            if (edges.testFlag(LockLeft))
                place.setWidth(place.width() + dx);
            else
                place.moveLeft(place.left() + dx);
        }
        if (edges.testFlag(LockBottom)) {
            if (edges.testFlag(LockTop))
                place.setHeight(place.height() + dy);
            else
                place.moveTop(place.top() + dy);
        }
        // A control whose place is unchanged, such as one locked only left and top, is not set
        // again and does not pass the change on to its own locks.
        if (place == control->geometry())
            continue;
        control->setGeometry(place);
        // A hidden control gets its resize event only when shown: bring its
        // own locked controls along now.
        if (EdgeLocks *inner = find(control))
            inner->follow();
    }
}

bool EdgeLocks::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        follow();
    return QObject::eventFilter(watched, event);
}
