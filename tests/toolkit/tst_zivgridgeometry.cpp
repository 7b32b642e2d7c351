/*
 * Checks the grid's geometry against GridOwnerFake layouts: pixel-to-cell hit testing with and
 * without scrolling, total column width, and the insertion point a vertical drop position maps to.
 * It also checks how handleDrop reorders rows, records undo, marks the document dirty and
 * reselects. Every expectation follows from the 24-pixel rows and 300/100-pixel columns the owner
 * sets, so changing those sizes means recomputing the tables.
 */
#include "tst_zivgridfixture.h"

#include "zivutilitiesmodel.h"

#include <QtTest>

// Hit testing, insertion points and the row-move arithmetic of the grid.
class TestZIVGridGeometry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cellFromPoint_data();
    void cellFromPoint();
    void calculateMaxWidth();
    void findDropRow_data();
    void findDropRow();
    void handleDrop_data();
    void handleDrop();
    void dropIntoLockedMatrix();
    void dropRenewsSubmatrixRows();

private:
    // A shown 4-row grid (7 × 7 cells, 1100 pixels wide) in a small viewport,
    // so that it scrolls both ways.
    static void scrollTo(GridOwnerFake &owner, int rows, int pixels);
};

void TestZIVGridGeometry::initTestCase()
{
    // Runs once, before any grid is built.
    ZIVUtilities::initialize();
}

void TestZIVGridGeometry::scrollTo(GridOwnerFake &owner, int rows, int pixels)
{
    // At 420 × 110 the widget is smaller than the 1100 × 168 grid, so both scroll directions have
    // room. The grid is waited on until exposed before scrolling, and the compares catch any
    // position that got clamped.
    owner.show(420, 110);
    QVERIFY(QTest::qWaitForWindowExposed(owner.grid.get()));
    owner.grid->setScrollPosition(rows);
    owner.grid->setScrollPositionX(pixels);
    QCOMPARE(owner.grid->scrollPosition(), rows);
    QCOMPARE(owner.grid->scrollPositionX(), pixels);
}

void TestZIVGridGeometry::cellFromPoint_data()
{
    QTest::addColumn<int>("scrollRows");
    QTest::addColumn<int>("scrollPixels");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<qint64>("row");
    QTest::addColumn<qint64>("column");

    // Columns are 300 pixels, then five of 100, then 300, and rows are 24 high. Any x below 0 or
    // from 1100 on gives column -1, but rows are not clamped to the row count: y = 500 gives 500 /
    // 24 = 20. Negative y truncates toward zero, so -5 stays in row 0 while -24 is row -1.
    QTest::newRow("top left") << 0 << 0 << 0 << 0 << qint64(0) << qint64(0);
    QTest::newRow("last pixel of the first cell") << 0 << 0 << 299 << 23 << qint64(0) << qint64(0);
    QTest::newRow("first pixel of the next cell") << 0 << 0 << 300 << 24 << qint64(1) << qint64(1);
    QTest::newRow("priority column") << 0 << 0 << 799 << 50 << qint64(2) << qint64(5);
    QTest::newRow("right name column") << 0 << 0 << 1099 << 0 << qint64(0) << qint64(6);
    QTest::newRow("right edge of the last column") << 0 << 0 << 1100 << 0 << qint64(0) << qint64(-1);
    QTest::newRow("far right") << 0 << 0 << 5000 << 30 << qint64(1) << qint64(-1);
    QTest::newRow("left of column 0") << 0 << 0 << -1 << 0 << qint64(0) << qint64(-1);
    QTest::newRow("above the top truncates to row 0") << 0 << 0 << 10 << -5 << qint64(0) << qint64(0);
    QTest::newRow("a whole row above") << 0 << 0 << 10 << -24 << qint64(-1) << qint64(0);
    QTest::newRow("below the rows") << 0 << 0 << 10 << 500 << qint64(20) << qint64(0);
    // Scrolling adds whole rows and pixels. Scrolled 3 rows and 600 pixels, the point (150, 80) is
    // x = 750, inside column 5 (700–799), and row 3 + 80 / 24 = 6.
    QTest::newRow("scrolled down two rows") << 2 << 0 << 10 << 30 << qint64(3) << qint64(0);
    QTest::newRow("scrolled right into column 0") << 0 << 250 << 49 << 0 << qint64(0) << qint64(0);
    QTest::newRow("scrolled right into column 1") << 0 << 250 << 50 << 0 << qint64(0) << qint64(1);
    QTest::newRow("scrolled both ways") << 3 << 600 << 150 << 80 << qint64(6) << qint64(5);
    QTest::newRow("scrolled past the last column") << 0 << 600 << 500 << 0 << qint64(0) << qint64(-1);
}

void TestZIVGridGeometry::cellFromPoint()
{
    QFETCH(int, scrollRows);
    QFETCH(int, scrollPixels);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(qint64, row);
    QFETCH(qint64, column);

    GridOwnerFake owner(GridFixture::criteria(4));
    scrollTo(owner, scrollRows, scrollPixels);
    const ZIVGridListbox::Cell cell = owner.grid->cellFromPoint(x, y);
    QCOMPARE(cell.row, row);
    QCOMPARE(cell.column, column);
}

void TestZIVGridGeometry::calculateMaxWidth()
{
    GridOwnerFake owner(GridFixture::criteria(4));
    // Four items give seven columns: two name columns and five others. An empty matrix still has
    // both name columns plus the priority column.
    QCOMPARE(owner.grid->calculateMaxWidth(), qint64(2 * 300 + 5 * 100));
    GridOwnerFake empty;
    QCOMPARE(empty.grid->calculateMaxWidth(), qint64(2 * 300 + 100));
}

void TestZIVGridGeometry::findDropRow_data()
{
    QTest::addColumn<int>("scrollRows");
    QTest::addColumn<int>("y");
    QTest::addColumn<qint64>("insertion");

    // A point past a row's 12-pixel middle inserts after that row; at the middle or above it
    // inserts before. So y = 13 in row 0 gives 1, and y = 90, 18 pixels into row 3, gives 4. Far
    // below, y = 301 is 13 pixels into row 12 and gives 13, since nothing clamps to the rows.
    QTest::newRow("upper half of row 0") << 0 << 5 << qint64(0);
    QTest::newRow("middle of row 0 is still upper") << 0 << 12 << qint64(0);
    QTest::newRow("just below the middle of row 0") << 0 << 13 << qint64(1);
    QTest::newRow("upper half of row 2") << 0 << 50 << qint64(2);
    QTest::newRow("lower half of row 3") << 0 << 90 << qint64(4);
    QTest::newRow("just above the grid") << 0 << -10 << qint64(0);
    QTest::newRow("a row above the grid") << 0 << -30 << qint64(-1);
    QTest::newRow("far below the rows") << 0 << 301 << qint64(13);
    // Scrolled two rows, viewport y counts from row 2, so y = 13 is the lower half of row 2 and y
    // = 30 the upper half of row 3.
    QTest::newRow("scrolled: lower half of the first visible row") << 2 << 13 << qint64(3);
    QTest::newRow("scrolled: upper half of the second visible row") << 2 << 30 << qint64(3);
    QTest::newRow("scrolled: lower half of the second visible row") << 2 << 40 << qint64(4);
}

void TestZIVGridGeometry::findDropRow()
{
    QFETCH(int, scrollRows);
    QFETCH(int, y);
    QFETCH(qint64, insertion);

    GridOwnerFake owner(GridFixture::criteria(4));
    scrollTo(owner, scrollRows, 0);
    // x = 20 stays within column 0; the table varies only y.
    QCOMPARE(owner.grid->findDropRow(20, y), insertion);
}

void TestZIVGridGeometry::handleDrop_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<qint64>("insertion");
    QTest::addColumn<QString>("order");
    QTest::addColumn<qint64>("selectedAfter");
    QTest::addColumn<bool>("recorded");

    // Rows 1 to 4 hold A to D, and insertion n is the gap before grid row n, so moving A to gap 4
    // gives BCAD with A on row 3. Insertions past the end or above the top go to the end or the
    // front. Dropping into the gap just before the row itself changes nothing and is not recorded.
    // The gap right after it still records a move, though the order stays the same.
    QTest::newRow("first row down past the third") << 1 << qint64(4) << "BCAD" << qint64(3) << true;
    QTest::newRow("last row up before the second") << 4 << qint64(2) << "ADBC" << qint64(2) << true;
    QTest::newRow("below the last row") << 2 << qint64(9) << "ACDB" << qint64(4) << true;
    QTest::newRow("just after the last row") << 1 << qint64(5) << "BCDA" << qint64(4) << true;
    QTest::newRow("above the grid") << 3 << qint64(-3) << "CABD" << qint64(1) << true;
    QTest::newRow("before row 1") << 4 << qint64(1) << "DABC" << qint64(1) << true;
    QTest::newRow("the gap before the row itself") << 2 << qint64(2) << "ABCD" << qint64(2) << false;
    QTest::newRow("the gap after the row itself") << 2 << qint64(3) << "ABCD" << qint64(2) << true;
    QTest::newRow("no row selected") << -1 << qint64(3) << "ABCD" << qint64(-1) << false;
}

void TestZIVGridGeometry::handleDrop()
{
    QFETCH(int, selected);
    QFETCH(qint64, insertion);
    QFETCH(QString, order);
    QFETCH(qint64, selectedAfter);
    QFETCH(bool, recorded);

    GridOwnerFake owner(GridFixture::criteria(4));
    owner.grid->selectRow(selected);
    // Cleared after selecting, so only callbacks caused by the drop are checked.
    owner.log.clear();
    owner.grid->handleDrop(insertion);

    QCOMPARE(GridFixture::names(*owner.current).join(QString()), order);
    if (recorded) {
        // The moved row is selected at its new place, and the navigation
        // reset that follows leaves no row selected.
        const QString select = QStringLiteral("processSelect %1").arg(selectedAfter);
        // processSelect is logged only when the moved row lands on a different grid row.
        QCOMPARE(owner.log.contains(select), selectedAfter != selected);
        QCOMPARE(owner.grid->getSelectedRow(), qint64(-1));
    } else {
        QCOMPARE(owner.grid->getSelectedRow(), selectedAfter);
    }
    QCOMPARE(owner.undoManager.getUndoName(), recorded ? QStringLiteral("Move") : QString());
    QCOMPARE(owner.contentsChanged, recorded);
    // The grid shows the matrix in its new order.
    QCOMPARE(owner.grid->cellText(1, 0), owner.current->getName(0));
}

void TestZIVGridGeometry::dropIntoLockedMatrix()
{
    // A locked matrix keeps its order and records no undo.
    GridOwnerFake owner(GridFixture::criteria(3));
    owner.current->setLocked(true);
    owner.grid->selectRow(1);
    owner.grid->handleDrop(4);
    QCOMPARE(GridFixture::names(*owner.current), (QStringList{"A", "B", "C"}));
    QVERIFY(!owner.undoManager.isUndoable());
}

void TestZIVGridGeometry::dropRenewsSubmatrixRows()
{
    // Rows are added by hand so that A and C get submatrices while B and D get alternatives
    // matrices. Moving A from row 1 to the end must carry both submatrices' parent indices to
    // their items' new places.
    auto doc = GridFixture::criteria(0);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (const char *name : {"A", "B", "C", "D"})
        GridFixture::addRow(*doc, main, QString::fromLatin1(name));
    const ZIVMatrixPtr subA = GridFixture::addSubmatrix(*doc, main, 0);
    doc->addAlternativeMatrix(main, 1);
    const ZIVMatrixPtr subC = GridFixture::addSubmatrix(*doc, main, 2);
    doc->addAlternativeMatrix(main, 3);

    GridOwnerFake owner(doc);
    owner.grid->selectRow(1);
    owner.grid->handleDrop(5);

    QCOMPARE(GridFixture::names(main), (QStringList{"B", "C", "D", "A"}));
    QCOMPARE(subA->getParentIndex(), qint64(3));
    QCOMPARE(subC->getParentIndex(), qint64(1));
    // The navigation reset after the move goes to the main matrix, id 0.
    QVERIFY(owner.log.contains(QStringLiteral("resetNavigationGrids 0")));
}

QTEST_MAIN(TestZIVGridGeometry)
#include "tst_zivgridgeometry.moc"
