/*
 * Keeps a QTabBar and a list of page widgets it owns, with page i matching tab i because
 * setTabDefinition rebuilds both together. When the current tab changes, by click or setValue,
 * showCurrentPage shows only the matching page and change is emitted. Each page fills the panel
 * and follows its size through EdgeLocks. The bar is centred along the top after each resize, over
 * a frame painted beneath it.
 */
#include "tabpanel.h"

#include "edgelocks.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

TabPanel::TabPanel(QWidget *parent)
    : QWidget(parent), m_tabBar(new QTabBar(this))
{
    m_tabBar->setDrawBase(false);
    m_tabBar->setExpanding(false);
    connect(m_tabBar, &QTabBar::currentChanged, this, [this] {
        showCurrentPage();
        emit change();
    });
}

void TabPanel::setTabDefinition(const QStringList &captions)
{
    // While tabs are removed and added, the pages and tabs disagree, so the bar's signal is held
    // back and the pages are synced explicitly at the end.
    const QSignalBlocker blocker(m_tabBar);
    qDeleteAll(m_pages);
    m_pages.clear();
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(0);
    for (const QString &caption : captions) {
        auto *page = new QWidget(this);
        page->setObjectName(caption);
        page->setGeometry(rect());
        EdgeLocks::of(this)->setLocks(page, EdgeLocks::LockLeft | EdgeLocks::LockTop | EdgeLocks::LockRight
                                                | EdgeLocks::LockBottom);
        m_pages.append(page);
        m_tabBar->addTab(caption);
    }
    m_tabBar->setCurrentIndex(m_pages.isEmpty() ? -1 : 0);
    // Pages made after the bar stack above it; raising it keeps the tabs visible and clickable.
    m_tabBar->raise();
    placeTabBar();
    showCurrentPage();
}

QStringList TabPanel::tabDefinition() const
{
    QStringList captions;
    for (int i = 0; i < m_tabBar->count(); ++i)
        captions.append(m_tabBar->tabText(i));
    return captions;
}

qint64 TabPanel::pageCount() const
{
    return m_pages.size();
}

QWidget *TabPanel::page(qint64 index) const
{
    if (index < 0 || index >= m_pages.size())
        return nullptr;
    return m_pages.at(index);
}

qint64 TabPanel::value() const
{
    return m_tabBar->currentIndex();
}

void TabPanel::setValue(qint64 index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_tabBar->setCurrentIndex(int(index));
}

QTabBar *TabPanel::tabBar() const
{
    return m_tabBar;
}

void TabPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // A 24-pixel-high bar at y 0 gives a top of 12, so the tabs straddle the frame's upper edge.
    const int top = m_tabBar->geometry().center().y();
    frame.rect = QRect(0, top, width(), height() - top);
    frame.tabBarSize = m_tabBar->size();
    frame.tabBarRect = m_tabBar->geometry();
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void TabPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeTabBar();
}

void TabPanel::placeTabBar()
{
    const QSize hint = m_tabBar->sizeHint();
    // A hint 300 wide gives x 100 in a 500-wide panel; in a 200-wide panel the bar shrinks to 200
    // at x 0.
    const int tabWidth = qMin(hint.width(), width());
    m_tabBar->setGeometry((width() - tabWidth) / 2, 0, tabWidth, hint.height());
}

void TabPanel::showCurrentPage()
{
    const int current = m_tabBar->currentIndex();
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages.at(i)->setVisible(i == current);
    m_tabBar->raise();
}
