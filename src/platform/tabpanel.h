#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QTabBar;

// A tab panel whose pages cover the whole panel, so a control on a page stands
// where the panel's own coordinates say: one place per control whatever page
// it lies on, as a form lays them out. The tabs run centred along the top over
// a framed page area. Each page follows the panel's size through its edge
// locks, also while it or the panel is hidden.
class TabPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TabPanel(QWidget *parent = nullptr);

    // Replaces the pages by one page per caption; the first comes to the front.
    void setTabDefinition(const QStringList &captions);
    QStringList tabDefinition() const;
    qint64 pageCount() const;
    // The page with that index (0 first); none outside the pages.
    QWidget *page(qint64 index) const;
    // The page in front, 0 first; -1 without pages.
    qint64 value() const;
    // Brings the page to the front; an index outside the pages changes nothing.
    void setValue(qint64 index);
    QTabBar *tabBar() const;

signals:
    // The page in front changed, by the user or by setValue.
    void change();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTabBar();
    void showCurrentPage();

    QTabBar *m_tabBar;
    QList<QWidget *> m_pages;
};
