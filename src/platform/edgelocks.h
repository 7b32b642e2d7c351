#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Keeps chosen edges of controls at their distance from the same edges of a
// container while the container changes size: a control locked left and right
// stretches with it, one locked only right moves with its right edge, one
// locked on neither keeps its place (and likewise top and bottom).
//
// The controls need not be direct children: the container is the frame whose
// edges count (a tab panel for the controls on its pages, for instance). The
// locks follow every size change of the container, also while it is hidden:
// besides the container's resize events, a control moved by its locks that is
// itself a container of locks brings its own controls along at once, so hidden
// pages and panels never hold stale places.
class EdgeLocks : public QObject
{
    Q_OBJECT

public:
    enum Edge {
        LockLeft = 0x1,
        LockTop = 0x2,
        LockRight = 0x4,
        LockBottom = 0x8,
    };
    Q_DECLARE_FLAGS(Edges, Edge)

    // The locks of that container, made on first use; they belong to it.
    static EdgeLocks *of(QWidget *container);
    // The locks of that container, or none when it has none.
    static EdgeLocks *find(const QWidget *container);

    // Locks the control's edges (none removes it); the distances are taken
    // from where the control stands now.
    void setLocks(QWidget *control, Edges edges);
    Edges locks(const QWidget *control) const;

    // Moves the locked controls by the container's change of size since the
    // last time, then does the same for each moved control's own locks.
    void follow();

    QWidget *container() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EdgeLocks(QWidget *container);

    QPointer<QWidget> m_container;
    QSize m_lastSize;
    QList<QPointer<QWidget>> m_order;
    QHash<const QWidget *, Edges> m_locks;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EdgeLocks::Edges)
