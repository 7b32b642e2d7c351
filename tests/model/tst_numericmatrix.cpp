/*
 * Exercises NumericMatrix through Qt Test slots: a new grid's marked diagonal, paired writes
 * through setValue, resizing, row deletion, filling of inverse values, squaring and row-sum
 * vectors, fullness, copy and move, and bounds errors. Each check reads cells back through data(),
 * whose result can also be assigned to. size() answers one less than the row count, so a two-row
 * grid answers 1 and an empty one -1. The slots with a _data partner run once per row added there,
 * reading it through QFETCH or QTEST.
 */
#include "errors.h"
#include "numericmatrix.h"

#include <QtTest>

#include <utility>

class TestNumericMatrix : public QObject
{
    Q_OBJECT

private slots:
    void emptyGrid();
    void newGridHasMarkedDiagonal();
    void setValueKeepsPairsInStep();
    void resizeKeepsCellsInPlace();
    void deleteRowShiftsCells_data();
    void deleteRowShiftsCells();
    void fillInverseValues_data();
    void fillInverseValues();
    void squareAndRowSums();
    void fullnessFollowsDirectWrites();
    void copyAssignmentOverwritesInPlace();
    void outOfBoundsRaises();
    void movedFromGridIsEmpty();
};

// Builds a grid of rows.size() rows, reading rows.size() values from each row, so every row must
// hold at least that many; writes go straight to the cells and bypass setValue.
static NumericMatrix grid3(const QList<QList<double>> &rows)
{
    NumericMatrix g(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.size(); ++c)
            g.data(r, c) = rows[r][c];
    return g;
}

void TestNumericMatrix::emptyGrid()
{
    NumericMatrix g(0);
    QCOMPARE(g.size(), -1);
    QVERIFY(!g.hasData());
    QVERIFY(g.isMatrixFull());
    QVERIFY(g.computePriorityVectors().empty());
    QVERIFY(g.power2().size() == -1);
}

void TestNumericMatrix::newGridHasMarkedDiagonal()
{
    NumericMatrix g(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(g.data(r, c), r == c ? -1.0 : 0.0);
    QVERIFY(!g.hasData());
    QVERIFY(!g.isMatrixFull());
    QVERIFY(g.isDirty());
}

void TestNumericMatrix::setValueKeepsPairsInStep()
{
    NumericMatrix g(2);
    g.setValue(0, 1, 5);
    QCOMPARE(g.data(0, 1), 5.0);
    // setValue writes the reciprocal into the mirror cell, 1 / 5 = 0.2, and writing 0 clears both
    // cells.
    QCOMPARE(g.data(1, 0), 0.2);
    QVERIFY(g.hasData());
    QVERIFY(g.isMatrixFull());
    g.setValue(0, 1, 0);
    QCOMPARE(g.data(0, 1), 0.0);
    QCOMPARE(g.data(1, 0), 0.0);

    // Writing the value already present changes nothing at all: a mirror cell
    // written directly since keeps what was written there.
    g.setValue(1, 0, 3);
    g.data(0, 1) = 0.25;
    g.setValue(1, 0, 3);
    QCOMPARE(g.data(1, 0), 3.0);
    QCOMPARE(g.data(0, 1), 0.25);
}

void TestNumericMatrix::resizeKeepsCellsInPlace()
{
    NumericMatrix g(2);
    g.setValue(0, 1, 4);
    // Growing from 2 to 3 rows keeps each old cell at its index; the new row and column start at
    // 0, with -1 on the diagonal.
    g.resize(3);
    QCOMPARE(g.data(0, 1), 4.0);
    QCOMPARE(g.data(1, 0), 0.25);
    QCOMPARE(g.data(0, 0), -1.0);
    QCOMPARE(g.data(1, 1), -1.0);
    QCOMPARE(g.data(2, 2), -1.0);
    QCOMPARE(g.data(2, 0), 0.0);
    QCOMPARE(g.data(0, 2), 0.0);
    // Resizing to the current row count leaves the grid as it is.
    g.resize(3);
    QCOMPARE(g.size(), 2);
    g.resize(1);
    QCOMPARE(g.size(), 0);
    QCOMPARE(g.data(0, 0), -1.0);
}

void TestNumericMatrix::deleteRowShiftsCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<QList<double>>>("expected");
    // Deleting row r also deletes column r: for row 0 the cells of rows and columns 1 and 2
    // remain, {-1, 7} and {1/7, -1}.
    QTest::newRow("first") << 0 << QList<QList<double>>{{-1, 7}, {1.0 / 7, -1}};
    QTest::newRow("middle") << 1 << QList<QList<double>>{{-1, 3}, {1.0 / 3, -1}};
    QTest::newRow("last") << 2 << QList<QList<double>>{{-1, 2}, {0.5, -1}};
}

void TestNumericMatrix::deleteRowShiftsCells()
{
    QFETCH(int, row);
    QFETCH(QList<QList<double>>, expected);
    NumericMatrix g = grid3({{-1, 2, 3}, {0.5, -1, 7}, {1.0 / 3, 1.0 / 7, -1}});
    g.deleteRow(row);
    QCOMPARE(g.size(), 1);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(g.data(r, c), expected[r][c]);
}

void TestNumericMatrix::fillInverseValues_data()
{
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("expectedUpper");
    QTest::addColumn<double>("expectedLower");
    // A negative lower cell is replaced by the upper cell's reciprocal; when both are positive the
    // upper wins, so 4 becomes 1/3; a negative upper cell becomes 1/5 from a lower 5; a pair of
    // zeros stays empty.
    QTest::newRow("stored marker") << 3.0 << -2.0 << 3.0 << 1.0 / 3;
    QTest::newRow("both whole: upper wins") << 3.0 << 4.0 << 3.0 << 1.0 / 3;
    QTest::newRow("ones stay ones") << 1.0 << 1.0 << 1.0 << 1.0;
    QTest::newRow("lower side written") << -2.0 << 5.0 << 0.2 << 5.0;
    QTest::newRow("empty pair") << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestNumericMatrix::fillInverseValues()
{
    QFETCH(double, upper);
    QFETCH(double, lower);
    NumericMatrix g(2);
    g.data(0, 1) = upper;
    g.data(1, 0) = lower;
    g.fillInverseValues();
    QTEST(g.data(0, 1), "expectedUpper");
    QTEST(g.data(1, 0), "expectedLower");
}

void TestNumericMatrix::squareAndRowSums()
{
    NumericMatrix g(2);
    g.data(0, 0) = 1;
    g.data(0, 1) = 3;
    g.data(1, 0) = 1.0 / 3;
    g.data(1, 1) = 1;
    // power2 returns a new grid and leaves g as it was: cell (0,0) = 1·1 + 3·(1/3) = 2, cell (0,1)
    // = 1·3 + 3·1 = 6.
    const NumericMatrix sq = g.power2();
    QCOMPARE(sq.data(0, 0), 2.0);
    QCOMPARE(sq.data(0, 1), 6.0);
    QCOMPARE(sq.data(1, 0), 2.0 / 3);
    QCOMPARE(sq.data(1, 1), 2.0);
    QCOMPARE(g.data(0, 1), 3.0);
    // The vector is each row's share of the total: the rows sum to 8 and 8/3, so 8 / (32/3) =
    // 0.75.
    const auto sums = sq.computePriorityVectors();
    QCOMPARE(sums.size(), std::size_t(2));
    QCOMPARE(sums[0], 0.75);
    QCOMPARE(sums[1], 0.25);
}

void TestNumericMatrix::fullnessFollowsDirectWrites()
{
    NumericMatrix g(2);
    QVERIFY(!g.isMatrixFull());
    // Fullness is judged from the cells themselves, so direct writes count; a one-row grid has no
    // off-diagonal cells and is full.
    g.data(0, 1) = 2;
    g.data(1, 0) = 0.5;
    QVERIFY(g.isMatrixFull());
    g.data(1, 0) = 0;
    QVERIFY(!g.isMatrixFull());
    QVERIFY(NumericMatrix(1).isMatrixFull());
}

void TestNumericMatrix::copyAssignmentOverwritesInPlace()
{
    NumericMatrix saved(2);
    saved.setValue(0, 1, 7);
    NumericMatrix live(4);
    live.setValue(2, 3, 9);
    // Assignment takes the source's size and cells, and later writes to saved do not reach live;
    // clone gives a grid of its own as well.
    live = saved;
    QCOMPARE(live.size(), 1);
    QCOMPARE(live.data(0, 1), 7.0);
    QCOMPARE(live.data(1, 0), 1.0 / 7);
    saved.setValue(0, 1, 2);
    QCOMPARE(live.data(0, 1), 7.0);
    const NumericMatrix copy = saved.clone();
    QCOMPARE(copy.data(0, 1), 2.0);
}

void TestNumericMatrix::outOfBoundsRaises()
{
    NumericMatrix g(2);
    // Index 2 lies past the last row of a two-row grid; negative indices raise as well.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, g.data(2, 0));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, g.data(0, -1));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, g.setValue(0, 2, 3));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, g.deleteRow(2));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, g.clearRowCol(-1));
}

// A grid whose cells were moved away must not claim rows it no longer has.
void TestNumericMatrix::movedFromGridIsEmpty()
{
    NumericMatrix source(3);
    source.setValue(0, 2, 6);
    NumericMatrix taken(std::move(source));
    QCOMPARE(taken.size(), 2);
    QCOMPARE(taken.data(0, 2), 6.0);
    QCOMPARE(source.size(), -1);
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, source.data(0, 0));

    NumericMatrix target(1);
    target = std::move(taken);
    // The moved grid still holds the reciprocal 1/6 that setValue(0, 2, 6) wrote.
    QCOMPARE(target.data(2, 0), 1.0 / 6);
    QCOMPARE(taken.size(), -1);
    QVERIFY(!taken.hasData());
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, taken.data(2, 2));
}

// Runs the slots without constructing an application object.
QTEST_APPLESS_MAIN(TestNumericMatrix)
#include "tst_numericmatrix.moc"
