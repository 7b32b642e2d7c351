/*
 * Checks that controls locked to a container's edges follow its resizes, each by the same steps:
 * EdgeLocks::of gives the container's locks object, setLocks sets a control's edges, and the
 * control's place is then read after a resize. A right or bottom lock keeps the distance to that
 * edge, and locks on two opposite edges stretch the control by the container's growth. The shown
 * tests call follow() to apply the locks while the container is hidden or never shown.
 */
#include "edgelocks.h"

#include <QtTest>
#include <QWidget>

using Edges = EdgeLocks::Edges;

// Lets Edges be a column type of the data-driven test.
Q_DECLARE_METATYPE(EdgeLocks::Edges)

class TestEdgeLocks : public QObject
{
    Q_OBJECT

private slots:
    void followsTheContainer_data();
    void followsTheContainer();
    void codeMovesAreKept();
    void hiddenContainersFollowAtOnce();
    void removedLocksStopFollowing();
};

namespace {

// Gives the container the size 400 x 300 and one control at 50, 60, 100 x 40.
QWidget *placeControl(QWidget &container)
{
    container.resize(400, 300);
    auto *control = new QWidget(&container);
    control->setGeometry(50, 60, 100, 40);
    return control;
}

} // namespace

void TestEdgeLocks::followsTheContainer_data()
{
    QTest::addColumn<Edges>("edges");
    QTest::addColumn<QRect>("place");

    // A 400 x 300 container with a control at 50, 60, 100 x 40 grows by 30 x 20.
    QTest::newRow("none") << Edges() << QRect(50, 60, 100, 40);
    QTest::newRow("left, top") << Edges(EdgeLocks::LockLeft | EdgeLocks::LockTop) << QRect(50, 60, 100, 40);
    // Only the right edge is held, so x moves by the whole 30: 50 + 30 = 80.
    QTest::newRow("right") << Edges(EdgeLocks::LockRight) << QRect(80, 60, 100, 40);
    QTest::newRow("bottom") << Edges(EdgeLocks::LockBottom) << QRect(50, 80, 100, 40);
    QTest::newRow("left, right stretches") << Edges(EdgeLocks::LockLeft | EdgeLocks::LockRight)
                                           << QRect(50, 60, 130, 40);
    // Both pairs are held, so the size grows by the container's growth: 100 + 30 = 130 wide, 40 +
    // 20 = 60 high.
    QTest::newRow("all four") << Edges(EdgeLocks::LockLeft | EdgeLocks::LockTop | EdgeLocks::LockRight
                                       | EdgeLocks::LockBottom)
                              << QRect(50, 60, 130, 60);
    QTest::newRow("right, bottom") << Edges(EdgeLocks::LockRight | EdgeLocks::LockBottom) << QRect(80, 80, 100, 40);
}

void TestEdgeLocks::followsTheContainer()
{
    QFETCH(Edges, edges);
    QFETCH(QRect, place);

    QWidget container;
    QWidget *control = placeControl(container);
    EdgeLocks::of(&container)->setLocks(control, edges);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    // follow() is not called here: the shown container's resize alone must move the control.
    container.resize(430, 320);
    QCOMPARE(control->geometry(), place);
    // Back to the first size, back to the first place.
    container.resize(400, 300);
    QCOMPARE(control->geometry(), QRect(50, 60, 100, 40));
}

void TestEdgeLocks::codeMovesAreKept()
{
    QWidget container;
    QWidget *control = placeControl(container);
    EdgeLocks::of(&container)->setLocks(control, EdgeLocks::LockRight);
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    // The code's move becomes the new place, so growing by 50 gives x 10 + 50 = 60, not 100.
    control->move(10, 10);
    container.resize(450, 300);
    QCOMPARE(control->pos(), QPoint(60, 10));
}

void TestEdgeLocks::hiddenContainersFollowAtOnce()
{
    // A hidden panel moved by its own locks brings its controls along before
    // anything is shown.
    QWidget window;
    window.resize(400, 300);
    auto *panel = new QWidget(&window);
    panel->setGeometry(10, 100, 380, 190);
    auto *inside = new QWidget(panel);
    inside->setGeometry(300, 150, 60, 20);
    EdgeLocks::of(&window)->setLocks(panel, EdgeLocks::LockLeft | EdgeLocks::LockRight | EdgeLocks::LockBottom);
    EdgeLocks::of(panel)->setLocks(inside, EdgeLocks::LockRight | EdgeLocks::LockBottom);
    panel->hide();
    window.resize(500, 350);
    EdgeLocks::of(&window)->follow();
    // The window grows by 100 x 50; the panel's top is not held, so it moves down 50 and widens to
    // 480. Its height stays 190, so inside moves only right, from x 300 to 400.
    QCOMPARE(panel->geometry(), QRect(10, 150, 480, 190));
    QCOMPARE(inside->geometry(), QRect(400, 150, 60, 20));
}

void TestEdgeLocks::removedLocksStopFollowing()
{
    QWidget container;
    QWidget *control = placeControl(container);
    EdgeLocks *locks = EdgeLocks::of(&container);
    // A second call returns the same object for the same container.
    QCOMPARE(EdgeLocks::of(&container), locks);
    locks->setLocks(control, EdgeLocks::LockRight);
    locks->setLocks(control, Edges());
    QCOMPARE(locks->locks(control), Edges());
    container.resize(450, 300);
    locks->follow();
    QCOMPARE(control->pos(), QPoint(50, 60));
    delete control;
    container.resize(500, 300);
    // The control is gone; this call has no check and must only finish without touching it.
    locks->follow();
}

QTEST_MAIN(TestEdgeLocks)
#include "tst_edgelocks.moc"
