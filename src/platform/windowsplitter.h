#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// A vertical divider the user drags to share a width between the controls
// before it (to its left) and after it (to its right). Controls before the
// divider keep their left edge and end where they ended relative to it;
// controls after it keep their right edge and begin where they began relative
// to it. Neither side becomes narrower than its minimum area, measured from
// the divider to the far edge of that side's controls.
//
// Positions are in the coordinates of the divider's parent, which the
// controls on either side share.
class WindowSplitter : public QWidget
{
    Q_OBJECT

public:
    explicit WindowSplitter(QWidget *parent = nullptr);

    // A control on one side of the divider. Both kinds follow the divider; an
    // unmanaged control is one the owner also places itself.
    void addControl(QWidget *control, bool before);
    void addUnmanagedControl(QWidget *control, bool before);

    qint64 minBeforeArea() const { return m_minBeforeArea; }
    void setMinBeforeArea(qint64 area) { m_minBeforeArea = area; }
    qint64 minAfterArea() const { return m_minAfterArea; }
    void setMinAfterArea(qint64 area) { m_minAfterArea = area; }

    // The divider's left edge.
    qint64 position() const;
    // Moves the divider there and the controls of both sides with it, as the
    // program asks; only dragging keeps to the minimum areas. Raises no moved
    // event.
    void setPosition(qint64 position);

    QList<QWidget *> controlsBefore() const;
    QList<QWidget *> controlsAfter() const;

signals:
    // The user moved the divider; the controls already have their new places.
    void splitterMoved(qint64 x, qint64 y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct SideControl
    {
        QPointer<QWidget> control;
        bool before = true;
        bool managed = true;
    };

    qint64 clampedPosition(qint64 position) const;
    // The far edges of each side's controls: the leftmost left edge before the
    // divider, the rightmost right edge after it.
    qint64 beforeEdge() const;
    qint64 afterEdge() const;

    QList<SideControl> m_controls;
    qint64 m_minBeforeArea = 0;
    qint64 m_minAfterArea = 0;
    bool m_dragging = false;
    qint64 m_grabOffset = 0;
    qint64 m_pressPosition = 0;
};
