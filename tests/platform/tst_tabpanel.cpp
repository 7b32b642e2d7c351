/*
 * Tests of TabPanel: that one page shows at a time and a tab click switches pages and emits
 * change, that pages follow the panel's size through EdgeLocks even while it is hidden, and that
 * setValue ignores indexes past its pages.
 */
#include "edgelocks.h"
#include "tabpanel.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QtTest>

class TestTabPanel : public QObject
{
    Q_OBJECT

private slots:
    void pagesShowOneAtATime();
    void pagesCoverThePanel();
    void valueOutsideThePagesChangesNothing();
};

void TestTabPanel::pagesShowOneAtATime()
{
    TabPanel panel;
    panel.resize(400, 200);
    panel.setTabDefinition({QStringLiteral("Goal"), QStringLiteral("Navigation"), QStringLiteral("Notes")});
    // Labels on pages 0 and 2 show, by their visibility, which page is up.
    auto *onGoal = new QLabel(QStringLiteral("goal"), panel.page(0));
    auto *onNotes = new QLabel(QStringLiteral("notes"), panel.page(2));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.value(), qint64(0));
    QVERIFY(onGoal->isVisible());
    QVERIFY(!onNotes->isVisible());

    QSignalSpy changes(&panel, &TabPanel::change);
    QTabBar *bar = panel.tabBar();
    QCOMPARE(bar->tabText(1), QStringLiteral("Navigation"));
    // A click at the centre of the third tab selects page 2 and must emit change once.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(panel.value(), qint64(2));
    QVERIFY(!onGoal->isVisible());
    QVERIFY(onNotes->isVisible());
    // The tabs stay on top of the pages and centred.
    QVERIFY(bar->isVisible());
    // A pixel is allowed, as halving an odd width rounds.
    QVERIFY(qAbs(bar->geometry().center().x() - panel.width() / 2) <= 1);
}

void TestTabPanel::pagesCoverThePanel()
{
    // The panel is hidden in its window, which stretches it by its locks.
    QWidget window;
    window.resize(440, 240);
    auto *panel = new TabPanel(&window);
    panel->setGeometry(20, 20, 400, 200);
    panel->setTabDefinition({QStringLiteral("A"), QStringLiteral("B")});
    auto *control = new QWidget(panel->page(1));
    control->setGeometry(300, 150, 50, 20);
    EdgeLocks::of(panel)->setLocks(control, EdgeLocks::LockRight | EdgeLocks::LockBottom);
    EdgeLocks::of(&window)->setLocks(panel, EdgeLocks::LockLeft | EdgeLocks::LockTop | EdgeLocks::LockRight
                                                | EdgeLocks::LockBottom);
    panel->hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window grows by 100 × 60; locked to all four edges, the panel grows alike from 400 × 200
    // to 500 × 260, and the control, locked right and bottom, moves from (300, 150) to (400, 210),
    // keeping its size.
    window.resize(540, 300);
    QCOMPARE(panel->geometry(), QRect(20, 20, 500, 260));
    QCOMPARE(panel->page(0)->geometry(), QRect(0, 0, 500, 260));
    QCOMPARE(panel->page(1)->geometry(), QRect(0, 0, 500, 260));
    QCOMPARE(control->geometry(), QRect(400, 210, 50, 20));
}

void TestTabPanel::valueOutsideThePagesChangesNothing()
{
    TabPanel panel;
    panel.setTabDefinition({QStringLiteral("A"), QStringLiteral("B")});
    QSignalSpy changes(&panel, &TabPanel::change);
    // Only this value lies within the two pages; 5 and -1 leave it at 1 and emit nothing, so one
    // change is counted.
    panel.setValue(1);
    panel.setValue(5);
    panel.setValue(-1);
    QCOMPARE(panel.value(), qint64(1));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(panel.page(2), nullptr);
    QCOMPARE(panel.pageCount(), qint64(2));
}

QTEST_MAIN(TestTabPanel)
#include "tst_tabpanel.moc"
