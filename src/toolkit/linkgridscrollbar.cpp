#include "linkgridscrollbar.h"

#include "linkgrid.h"
#include "unhandlederror.h"

#include <QKeyEvent>

LinkGridScrollbar::LinkGridScrollbar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    setMinimum(0);
    setMaximum(100);
    setSingleStep(1);
    setPageStep(20);
    setTracking(true);
    connect(this, &QScrollBar::valueChanged, this, &LinkGridScrollbar::onValueChanged);
}

void LinkGridScrollbar::open()
{
    m_verticalScroll = width() < height();
    setOrientation(m_verticalScroll ? Qt::Vertical : Qt::Horizontal);
}

void LinkGridScrollbar::setGrid(LinkGrid *grid)
{
    m_grid = grid;
}

LinkGrid *LinkGridScrollbar::grid() const
{
    return m_grid;
}

bool LinkGridScrollbar::verticalScroll() const
{
    return m_verticalScroll;
}

void LinkGridScrollbar::keyPressEvent(QKeyEvent *event)
{
    // Qt turns a horizontal scroll bar's Left and Right round, the way it
    // turns the page keys round for a vertical one: Left would scroll right.
    const bool left = event->key() == Qt::Key_Left;
    if (orientation() == Qt::Horizontal && (left || event->key() == Qt::Key_Right)) {
        triggerAction(left != isRightToLeft() ? SliderSingleStepSub : SliderSingleStepAdd);
        event->accept();
        return;
    }
    QScrollBar::keyPressEvent(event);
}

void LinkGridScrollbar::onValueChanged(int value)
{
    if (!m_grid)
        return;
    // Reached from Qt's signal dispatch (the user's drag of the thumb), so no
    // error may leave here.
    UnhandledError::guard([&] {
        if (m_verticalScroll)
            m_grid->verticalScroll(value);
        else
            m_grid->horizontalScroll(value);
    });
}
