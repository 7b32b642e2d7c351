#include "gridframe.h"
#include "tst_zivgridfixture.h"

#include "zivutilitiesmodel.h"

#include <QtTest>

namespace {

void activate(GridOwnerFake &owner)
{
    owner.grid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(owner.grid.get()));
}

} // namespace

// The grid from the keyboard: the current cell that the keys move and the
// menu keys act on, and how it shows.
class TestZIVGridKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void currentCellIsFramed_data();
    void currentCellIsFramed();
    void keysLeaveTheRowSelectionAlone();
    void pressMakesTheCellCurrent_data();
    void pressMakesTheCellCurrent();
};

void TestZIVGridKeyboard::initTestCase()
{
    ZIVUtilities::initialize();
}

void TestZIVGridKeyboard::currentCellIsFramed_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QPoint>("cell");

    // A 3-row matrix: 6 rows and 6 columns; cells as (column, row).
    QTest::newRow("tabbed in") << QList<int>{} << QPoint(0, 0);
    QTest::newRow("right, down, right") << QList<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_Right} << QPoint(2, 1);
    QTest::newRow("stops at the top") << QList<int>{Qt::Key_Up, Qt::Key_Left} << QPoint(0, 0);
    QTest::newRow("End") << QList<int>{Qt::Key_Down, Qt::Key_End} << QPoint(5, 1);
    QTest::newRow("back and forth") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}
                                    << QPoint(1, 1);
}

// While the grid has the focus after Tab brought it in, its current cell, and
// only that, is framed; without the focus no cell is.
void TestZIVGridKeyboard::currentCellIsFramed()
{
    QFETCH(QList<int>, keys);
    QFETCH(QPoint, cell);

    GridOwnerFake owner(GridFixture::criteria(3));
    owner.show();
    activate(owner);
    // The grid stands alone, with no control to tab in from: the focus comes
    // in as Qt brings it by the Tab key, marking the window.
    owner.grid->clearFocus();
    owner.grid->setAttribute(Qt::WA_KeyboardFocusChange);
    owner.grid->setFocus(Qt::TabFocusReason);
    QVERIFY(owner.grid->hasFocus());
    for (int key : keys)
        QTest::keyClick(owner.grid.get(), Qt::Key(key));
    QCOMPARE(owner.grid->currentIndex(), owner.grid->model()->index(cell.y(), cell.x()));
    QCOMPARE(GridFrame::framedCells(owner.grid.get()), QList<QPoint>{cell});

    owner.grid->clearFocus();
    QCOMPARE(GridFrame::framedCells(owner.grid.get()), QList<QPoint>{});
}

// The keys move the current cell only: the grid's own row selection, with its
// notes, stays, and the list's own selection stays empty.
void TestZIVGridKeyboard::keysLeaveTheRowSelectionAlone()
{
    GridOwnerFake owner(GridFixture::criteria(4));
    owner.show();
    activate(owner);
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.cellCentre(2, 3));
    QCOMPARE(owner.grid->getSelectedRow(), qint64(2));
    owner.log.clear();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Up})
        QTest::keyClick(owner.grid.get(), key);
    QCOMPARE(owner.grid->getSelectedRow(), qint64(2));
    QCOMPARE(owner.grid->listIndex(), -1);
    QCOMPARE(owner.log.filter(QStringLiteral("processSelect")), QStringList());
}

void TestZIVGridKeyboard::pressMakesTheCellCurrent_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // Column 3 is only half in view.
    QTest::newRow("left button") << int(Qt::LeftButton) << 2 << 2;
    QTest::newRow("left button, half in view") << int(Qt::LeftButton) << 2 << 3;
    QTest::newRow("right button, half in view") << int(Qt::RightButton) << 1 << 3;
}

// A pressed cell becomes the current one, the keys go on from it, and the
// grid stays as it was scrolled, even for a cell only partly in view.
void TestZIVGridKeyboard::pressMakesTheCellCurrent()
{
    QFETCH(int, button);
    QFETCH(int, row);
    QFETCH(int, column);

    GridOwnerFake owner(GridFixture::criteria(4));
    ScriptedMenuPresenter presenter;
    owner.grid->setMenuPresenter(&presenter);
    // Room for the first name, two judgements and half of the third.
    owner.show(GridOwnerFake::NameWidth + 2 * GridOwnerFake::ValueWidth + GridOwnerFake::ValueWidth / 2, 300);
    activate(owner);
    const QRect cell = owner.grid->visualRect(owner.grid->model()->index(row, column));
    const QRect shown = cell.intersected(owner.viewport()->rect());
    QVERIFY(!shown.isEmpty());

    QTest::mouseClick(owner.viewport(), Qt::MouseButton(button), {}, shown.center());

    QCOMPARE(owner.grid->currentIndex(), owner.grid->model()->index(row, column));
    QCOMPARE(owner.grid->scrollPositionX(), 0);
    QCOMPARE(owner.grid->scrollPosition(), 0);
    owner.grid->setFocus(Qt::OtherFocusReason);
    QCOMPARE(owner.grid->currentIndex(), owner.grid->model()->index(row, column));
}

QTEST_MAIN(TestZIVGridKeyboard)
#include "tst_zivgridkeyboard.moc"
