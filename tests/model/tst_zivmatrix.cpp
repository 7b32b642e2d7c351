/*
 * Checks ZIVMatrix: computing priority vectors and the consistency ratio from pairwise judgements,
 * when a matrix counts as dirty, and how row moves, resizes, deletions and links to submatrices
 * and alternatives matrices keep judgements and the document's registry in step. matrixWithRows
 * and abc create an unregistered matrix and fill it through setValue, which also stores the
 * reciprocal on the mirrored cell, while mainWithAlternatives registers one alternatives matrix
 * under each of the main rows A, B and C. The random index tables come from
 * ZIVUtilities::initialize in initTestCase; WithoutRandomIndexTables removes them for one block
 * and puts them back on exit.
 */
#include "errors.h"
#include "modelfixture.h"
#include "zivdocument.h"
#include "zivmatrix.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <utility>

using Judgements = QList<QList<qint64>>; // each entry: row, column, value

class TestZIVMatrix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }
    void computeMatrix_data();
    void computeMatrix();
    void singleJudgementStarvesThirdRow();
    void longChainsStayFinite_data();
    void longChainsStayFinite();
    void unmarkedMatrixRecomputesNothing();
    void clearLeavesMatrixComputed();
    void emptyMatrixKeepsVectors();
    void ratioNeedsRandomIndexTables_data();
    void ratioNeedsRandomIndexTables();
    void moveRow_data();
    void moveRow();
    void moveRowKeepsPairsWhateverTheIds_data();
    void moveRowKeepsPairsWhateverTheIds();
    void moveRowOutOfRange();
    void moveRowLeavesSubmatrixParentIndex();
    void setRowCount();
    void shrinkingKeepsFrontRowsWhole();
    void addItemGivesEmptyRow();
    void deleteItemRemovesLinkedMatrices();
    void deleteAllOnEmptyMatrix();
    void canAddRow();
    void linkingOneKindClearsTheOther();
    void areAllAlternativesLocked();
    void alternativesMatrixNamesFollowRows();
    void rowWithoutAlternativesMatrixRaises();
    void danglingAlternativesLinkRaises_data();
    void danglingAlternativesLinkRaises();
    void hasDataCountsNotes();
    void kinds();
    void rowIndexOutOfBounds();
};

// Rows are named R0, R1, ... with ids firstId, firstId+1, ...; the matrix has id 7, is not added
// to doc's registry and is left dirty, so each test decides when to compute. A judgement's value
// says how strongly its row is preferred to its column.
static ZIVMatrixPtr matrixWithRows(ZIVDocument &doc, int rows, const Judgements &judgements,
                                   qint64 firstId = 2)
{
    auto m = std::make_shared<ZIVMatrix>(&doc, 7, 0, 0, QStringLiteral("m"));
    for (int i = 0; i < rows; ++i)
        m->addItem(QStringLiteral("R%1").arg(i), firstId + i, QString());
    for (const auto &j : judgements)
        m->setValue(j[0], j[1], j[2]);
    return m;
}

// Takes the random index tables away while it lives, as before start-up
// has built them.
struct WithoutRandomIndexTables
{
    // std::exchange hands back the current tables and leaves nullptr in globalRI; the destructor
    // restores them at scope exit, also when a check inside the scope returns early.
    std::shared_ptr<RandomIndex> kept = std::exchange(ZIVUtilities::globalRI, nullptr);
    ~WithoutRandomIndexTables() { ZIVUtilities::globalRI = kept; }
};

// A main matrix with the rows A, B and C, one alternative "X", and the
// alternatives matrix of each row.
static ZIVMatrixPtr mainWithAlternatives(ZIVDocument &doc)
{
    // Assigns the alternatives list directly, so no matrix is touched; each addAlternativeMatrix
    // then gives the new row a one-row alternatives matrix. The notes read "about" plus the row
    // name, which shrinkingKeepsFrontRowsWhole checks.
    doc.alternatives = {QStringLiteral("X")};
    auto main = doc.getMatrix(0);
    for (const char *name : {"A", "B", "C"}) {
        main->addItem(QString::fromLatin1(name), doc.getNewID(), QStringLiteral("about ") + QLatin1String(name));
        doc.addAlternativeMatrix(*main, main->getRowCount() - 1);
    }
    return main;
}

void TestZIVMatrix::computeMatrix_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<Judgements>("judgements");
    QTest::addColumn<QList<double>>("priorities");
    QTest::addColumn<QList<double>>("idealized");
    QTest::addColumn<double>("ratio");

    QTest::newRow("empty 3 rows") << 3 << Judgements{} << QList<double>{1.0 / 3, 1.0 / 3, 1.0 / 3}
                                  << QList<double>{1, 1, 1} << 1 / 0.58;
    QTest::newRow("empty 4 rows") << 4 << Judgements{} << QList<double>{0.25, 0.25, 0.25, 0.25}
                                  << QList<double>{1, 1, 1, 1} << 1 / 0.90;
    QTest::newRow("consistent 2/4/2") << 3 << Judgements{{0, 1, 2}, {0, 2, 4}, {1, 2, 2}}
                                      << QList<double>{4.0 / 7, 2.0 / 7, 1.0 / 7}
                                      << QList<double>{1, 0.5, 0.25} << 0.0;
    QTest::newRow("3/5/3") << 3 << Judgements{{0, 1, 3}, {0, 2, 5}, {1, 2, 3}}
                           << QList<double>{0.6370, 0.2583, 0.1047}
                           << QList<double>{1, 0.2583 / 0.6370, 0.1047 / 0.6370} << 0.0332;
    // The 0.8621 expected here is 0.5/0.58, which singleJudgementStarvesThirdRow checks to 1e-9.
    QTest::newRow("single judgement") << 3 << Judgements{{0, 1, 3}} << QList<double>{0.75, 0.25, 0.0}
                                      << QList<double>{1, 1.0 / 3, 0.0} << 0.8621;
    QTest::newRow("one row") << 1 << Judgements{} << QList<double>{1.0} << QList<double>{1.0} << 0.0;
    // Judgement {1, 0, 5} prefers row 1 five to one, so 1:5 normalises to 1/6 and 5/6; with two
    // rows the ratio is 0.
    QTest::newRow("two rows") << 2 << Judgements{{1, 0, 5}} << QList<double>{1.0 / 6, 5.0 / 6}
                              << QList<double>{0.2, 1.0} << 0.0;
    QTest::newRow("4 rows consistent") << 4 << Judgements{{0, 1, 2}, {0, 2, 4}, {0, 3, 8}, {1, 2, 2}, {1, 3, 4}, {2, 3, 2}}
                                       << QList<double>{8.0 / 15, 4.0 / 15, 2.0 / 15, 1.0 / 15}
                                       << QList<double>{1, 0.5, 0.25, 0.125} << 0.0;
}

void TestZIVMatrix::computeMatrix()
{
    QFETCH(int, rows);
    QFETCH(Judgements, judgements);
    QFETCH(QList<double>, priorities);
    QFETCH(QList<double>, idealized);
    QFETCH(double, ratio);

    ZIVDocument doc;
    auto m = matrixWithRows(doc, rows, judgements);
    // Computing clears the dirty mark. Priorities are compared to 1e-4 and idealized values to
    // 1e-3 because the 3/5/3 figures are rounded to four places.
    m->computeMatrix();
    QVERIFY(!m->isDirty());
    for (int i = 0; i < rows; ++i) {
        QVERIFY2(std::abs(m->getPriorityVector(i) - priorities[i]) < 1e-4,
                 qPrintable(QStringLiteral("row %1: %2").arg(i).arg(m->getPriorityVector(i))));
        QVERIFY(std::abs(m->getIdealizedPriorityVector(i) - idealized[i]) < 1e-3);
    }
    QVERIFY2(std::abs(m->getConsistencyRatio() - ratio) < 1e-4,
             qPrintable(QString::number(m->getConsistencyRatio())));
}

// The squaring goes on until the sums settle: five passes take the row
// without any judgement to almost nothing, and lambda to almost 2.
void TestZIVMatrix::singleJudgementStarvesThirdRow()
{
    ZIVDocument doc;
    auto m = matrixWithRows(doc, 3, {{0, 1, 3}});
    m->computeMatrix();
    // Row 2 has no judgement at all; its weight must come out almost zero yet never negative,
    // while row 0 keeps the exact 3:1 share, 0.75.
    QVERIFY(m->getPriorityVector(2) >= 0);
    QVERIFY2(m->getPriorityVector(2) < 1e-9, qPrintable(QString::number(m->getPriorityVector(2))));
    QVERIFY(std::abs(m->getPriorityVector(0) - 0.75) < 1e-9);
    QVERIFY(std::abs(m->getConsistencyRatio() - 0.5 / 0.58) < 1e-9);
}

// Chains of strong judgements overflowed repeated squaring to NaN.
void TestZIVMatrix::longChainsStayFinite_data()
{
    // Each chain judges only neighbours, row i over row i+1 by value, leaving every other pair
    // unjudged.
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("value");
    QTest::newRow("30-row chain of 9s") << 30 << qint64(9);
    QTest::newRow("50-row chain of 3s") << 50 << qint64(3);
    QTest::newRow("50-row chain of 9s") << 50 << qint64(9);
}

void TestZIVMatrix::longChainsStayFinite()
{
    QFETCH(int, rows);
    QFETCH(qint64, value);
    ZIVDocument doc;
    Judgements chain;
    for (int i = 0; i + 1 < rows; ++i)
        chain.append({i, i + 1, value});
    auto m = matrixWithRows(doc, rows, chain);
    m->computeMatrix();
    double total = 0;
    for (int i = 0; i < rows; ++i) {
        QVERIFY(std::isfinite(m->getPriorityVector(i)));
        QVERIFY(m->getPriorityVector(i) >= 0);
        total += m->getPriorityVector(i);
    }
    // Normalised weights must still sum to 1 within 1e-9, and the first row, the strongest, must
    // idealize to exactly 1.
    QVERIFY(std::abs(total - 1.0) < 1e-9);
    // Each row of the chain is preferred to the next one.
    for (int i = 0; i + 1 < rows; ++i)
        QVERIFY(m->getPriorityVector(i) >= m->getPriorityVector(i + 1));
    QVERIFY(std::isfinite(m->getConsistencyRatio()));
    QCOMPARE(m->getIdealizedPriorityVector(0), 1.0);
}

// computeMatrix does nothing on a matrix that is not dirty, so a judgement written straight into
// the grid stays out of the priorities until setValue marks the matrix.
void TestZIVMatrix::unmarkedMatrixRecomputesNothing()
{
    ZIVDocument doc;
    auto m = matrixWithRows(doc, 3, {{0, 1, 3}});
    m->computeMatrix();
    const double before = m->getPriorityVector(0);
    // Direct writes do not mark; only the operations do.
    m->getGrid().setValue(0, 1, 9);
    m->setParentAverage(0.5);
    m->setMatrixName(QStringLiteral("x"));
    m->setLocked(true);
    QVERIFY(!m->isDirty());
    m->computeMatrix();
    QCOMPARE(m->getPriorityVector(0), before);
    m->setValue(0, 1, 9);
    QVERIFY(m->isDirty());
    m->computeMatrix();
    QVERIFY(m->getPriorityVector(0) > before);
}

// clear drops every judgement and leaves the matrix not dirty with the even split of 1/3 already
// in place, although computeMatrix was never called on it.
void TestZIVMatrix::clearLeavesMatrixComputed()
{
    ZIVDocument doc;
    auto m = matrixWithRows(doc, 3, {{0, 1, 3}, {0, 2, 5}});
    m->clear();
    QVERIFY(!m->isDirty());
    QVERIFY(!m->getGrid().hasData());
    QCOMPARE(m->getPriorityVector(2), 1.0 / 3);
}

// Deleting the only row and computing again keeps the vectors from the one-row computation: ratio
// 0 and priority 1.0 at index 0, though no rows remain.
void TestZIVMatrix::emptyMatrixKeepsVectors()
{
    ZIVDocument doc;
    auto m = matrixWithRows(doc, 1, {});
    m->computeMatrix();
    m->deleteItem(0);
    m->computeMatrix();
    QCOMPARE(m->getConsistencyRatio(), 0.0);
    QCOMPARE(m->getPriorityVector(0), 1.0);
}

void TestZIVMatrix::ratioNeedsRandomIndexTables_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("raises");
    QTest::newRow("one row") << 1 << false;
    QTest::newRow("two rows") << 2 << false;
    QTest::newRow("three rows") << 3 << true;
}

// A ratio of three or more rows reads the table in use; before the tables
// exist that is a missing object, and the matrix counts as computed.
void TestZIVMatrix::ratioNeedsRandomIndexTables()
{
    QFETCH(int, rows);
    QFETCH(bool, raises);
    ZIVDocument doc;
    auto m = matrixWithRows(doc, rows, {});
    {
        const WithoutRandomIndexTables noTables;
        // Three rows need a table and raise NilObjectException; one or two rows compute with no
        // table at all.
        if (raises)
            QVERIFY_THROWS_EXCEPTION(NilObjectException, m->computeMatrix());
        else
            m->computeMatrix();
    }
    // Even after the raise the matrix is not dirty and holds the even split, so a later
    // computeMatrix would do nothing without makeDirty.
    QVERIFY(!m->isDirty());
    QCOMPARE(m->getPriorityVector(rows - 1), 1.0 / rows);
    m->makeDirty();
    m->computeMatrix();
    // With the tables back, three empty rows give 1/0.58 again; below three rows the ratio is 0.
    QCOMPARE(m->getConsistencyRatio(), rows < 3 ? 0.0 : 1 / 0.58);
}

// from and to are positions before the move; the row is taken out and reinserted at to, so 0 to 2
// gives B, C, A and 1 to 1 changes nothing.
void TestZIVMatrix::moveRow_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("first to last") << 0 << 2 << QStringList{"B", "C", "A"};
    QTest::newRow("last to first") << 2 << 0 << QStringList{"C", "A", "B"};
    QTest::newRow("in place") << 1 << 1 << QStringList{"A", "B", "C"};
    QTest::newRow("middle to last") << 1 << 2 << QStringList{"A", "C", "B"};
}

// Rows A, B, C with A over B by 3, A over C by 5 and B over C by 2; the ids come from the caller
// so moves can be checked with colliding or very large ids. The matrix has id 5 and is not
// registered.
static ZIVMatrixPtr abc(ZIVDocument &doc, qint64 idA, qint64 idB, qint64 idC)
{
    auto m = std::make_shared<ZIVMatrix>(&doc, 5, 0, 0, QStringLiteral("m"));
    m->addItem(QStringLiteral("A"), idA, QString());
    m->addItem(QStringLiteral("B"), idB, QString());
    m->addItem(QStringLiteral("C"), idC, QString());
    m->setValue(0, 1, 3);
    m->setValue(0, 2, 5);
    m->setValue(1, 2, 2);
    return m;
}

// The judgement between two named rows, read from wherever they now stand.
static double judgement(const ZIVMatrix &m, const QString &a, const QString &b)
{
    qint64 ra = -1, rb = -1;
    for (qint64 i = 0; i < m.getRowCount(); ++i) {
        if (m.getName(i) == a)
            ra = i;
        if (m.getName(i) == b)
            rb = i;
    }
    return m.getValue(ra, rb);
}

void TestZIVMatrix::moveRow()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    ZIVDocument doc;
    auto m = abc(doc, 2, 3, 4);
    m->computeMatrix();
    QMap<QString, double> priorities;
    for (int i = 0; i < 3; ++i)
        priorities[m->getName(i)] = m->getPriorityVector(i);

    // moveRow carries the priority vector along with the rows instead of marking the matrix, so
    // the old priorities must now sit at the new positions and isDirty stays false; the diagonal
    // keeps reading -1.
    m->moveRow(from, to);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(m->getName(i), order[i]);
        QCOMPARE(m->getValue(i, i), -1.0);
        QVERIFY(std::abs(m->getPriorityVector(i) - priorities[order[i]]) < 1e-12);
    }
    QVERIFY(!m->isDirty());
    QCOMPARE(judgement(*m, "A", "B"), 3.0);
    QCOMPARE(judgement(*m, "B", "A"), 1.0 / 3);
    QCOMPARE(judgement(*m, "A", "C"), 5.0);
    QCOMPARE(judgement(*m, "C", "A"), 0.2);
    QCOMPARE(judgement(*m, "B", "C"), 2.0);
    QCOMPARE(judgement(*m, "C", "B"), 0.5);
}

// Row ids used to be folded into one key, which collided for large ids and
// for rows sharing an id.
void TestZIVMatrix::moveRowKeepsPairsWhateverTheIds_data()
{
    QTest::addColumn<qint64>("idA");
    QTest::addColumn<qint64>("idB");
    QTest::addColumn<qint64>("idC");
    QTest::newRow("small ids") << qint64(2) << qint64(3) << qint64(4);
    QTest::newRow("ids above 10000") << qint64(10001) << qint64(20002) << qint64(1);
    QTest::newRow("all ids zero") << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("huge ids") << qint64(1) << qint64(922337203685477580LL) << qint64(10000);
}

void TestZIVMatrix::moveRowKeepsPairsWhateverTheIds()
{
    QFETCH(qint64, idA);
    QFETCH(qint64, idB);
    QFETCH(qint64, idC);
    ZIVDocument doc;
    auto m = abc(doc, idA, idB, idC);
    // Worked move 0 to 2: the order becomes B, C, A, so (0,1) is B over C, 2; (0,2) is B over A,
    // 1/3; (2,1) is A over C, 5. The pairs must hold for ids that repeat, are all zero, or run
    // very large.
    m->moveRow(0, 2);
    QCOMPARE(m->getName(2), QStringLiteral("A"));
    QCOMPARE(m->getValue(0, 1), 2.0);
    QCOMPARE(m->getValue(0, 2), 1.0 / 3);
    QCOMPARE(m->getValue(1, 0), 0.5);
    QCOMPARE(m->getValue(1, 2), 0.2);
    QCOMPARE(m->getValue(2, 0), 3.0);
    QCOMPARE(m->getValue(2, 1), 5.0);
}

void TestZIVMatrix::moveRowOutOfRange()
{
    ZIVDocument doc;
    auto m = abc(doc, 2, 3, 4);
    m->computeMatrix();
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, m->moveRow(0, 3));
    // Marked before the rows were checked, the matrix recomputes next time.
    QVERIFY(m->isDirty());
    // A negative source raises too, and neither call reorders rows or judgements.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, m->moveRow(-1, 0));
    QCOMPARE(m->getName(0), QStringLiteral("A"));
    QCOMPARE(m->getValue(0, 1), 3.0);
}

// Only the caller renews a submatrix's parent row after a move; an
// alternatives matrix keeps 0 and follows its row through the row's item.
void TestZIVMatrix::moveRowLeavesSubmatrixParentIndex()
{
    ZIVDocument doc;
    auto main = mainWithAlternatives(doc);
    const ZIVMatrixPtr sub = ModelFixture::addSubmatrix(doc, *main, 0);
    const ZIVMatrixPtr alternativesOfB = main->getAlternativeMatrix(1);

    main->moveRow(0, 2);
    QCOMPARE(main->getName(2), QStringLiteral("A"));
    QCOMPARE(main->getChild(2), sub->getId());
    QCOMPARE(sub->getParentIndex(), 0);
    QCOMPARE(main->getName(0), QStringLiteral("B"));
    QCOMPARE(main->getAlternativeMatrix(0), alternativesOfB);
    QCOMPARE(alternativesOfB->getParentIndex(), 0);
}

// The same count keeps the items themselves; shrinking to 2 drops C but keeps A over B, and the
// grid size reads one less than the row count. Growing to 4 adds rows with id 0, an empty name, no
// child and -1 on the diagonal, while existing judgements stay; row 2 is new after the shrink,
// hence its child of 0.
void TestZIVMatrix::setRowCount()
{
    ZIVDocument doc;
    auto m = abc(doc, 2, 3, 4);
    const auto itemA = m->getItem(0);
    m->setRowCount(3);
    QCOMPARE(m->getItem(0), itemA);
    m->setRowCount(2);
    QCOMPARE(m->getRowCount(), 2);
    QCOMPARE(m->getGrid().size(), 1);
    QCOMPARE(m->getValue(0, 1), 3.0);
    QCOMPARE(m->getItem(0), itemA);
    m->setRowCount(4);
    QCOMPARE(m->getRowCount(), 4);
    QCOMPARE(m->getItem(3)->id, 0);
    QVERIFY(m->getItem(3)->name.isEmpty());
    QCOMPARE(m->getItem(2)->child, 0);
    QCOMPARE(m->getValue(3, 3), -1.0);
    QCOMPARE(m->getValue(0, 1), 3.0);
}

void TestZIVMatrix::shrinkingKeepsFrontRowsWhole()
{
    ZIVDocument doc;
    auto main = mainWithAlternatives(doc);
    const ZIVMatrixPtr sub = ModelFixture::addSubmatrix(doc, *main, 1);
    const qint64 alternativesOfA = main->getItem(0)->alternateMatrix;
    const qint64 alternativesOfC = main->getItem(2)->alternateMatrix;
    main->setValue(0, 1, 4);
    main->setValue(2, 0, 6);
    main->computeMatrix();

    main->setRowCount(2);
    // The callers of setRowCount mark the matrix themselves.
    QVERIFY(!main->isDirty());
    QCOMPARE(main->getGrid().size(), 1);
    QCOMPARE(main->getName(0), QStringLiteral("A"));
    QCOMPARE(main->getNotes(1), QStringLiteral("about B"));
    QCOMPARE(main->getItem(0)->alternateMatrix, alternativesOfA);
    QCOMPARE(main->getChild(1), sub->getId());
    QCOMPARE(main->getValue(0, 1), 4.0);
    // The reciprocal 0.25 survives too, while the C-A judgement of 6 goes with row C.
    QCOMPARE(main->getValue(1, 0), 0.25);
    // Rows cut off this way clean up nothing.
    QVERIFY(doc.hasMatrix(alternativesOfC));
}

// addItem marks the matrix dirty even right after a computation, and the new row starts unlinked:
// child and alternateMatrix are both 0.
void TestZIVMatrix::addItemGivesEmptyRow()
{
    ZIVDocument doc;
    auto m = std::make_shared<ZIVMatrix>(&doc, 3, 0, 0, QStringLiteral("m"));
    m->computeMatrix();
    m->addItem(QStringLiteral("x"), 9, QStringLiteral("n"));
    QVERIFY(m->isDirty());
    QCOMPARE(m->getRowCount(), 1);
    QCOMPARE(m->getValue(0, 0), -1.0);
    QCOMPARE(m->getItemID(0), 9);
    QCOMPARE(m->getNotes(0), QStringLiteral("n"));
    QCOMPARE(m->getChild(0), 0);
    QCOMPARE(m->getItem(0)->alternateMatrix, 0);
}

// Row a first gets an alternatives matrix, then setChild links sub to it; below is sub's own
// alternatives matrix, and later a submatrix on row c at index 2. The first deleteItem removes sub
// from the registry and moves later's parent index from 2 to 1; the second removes b's
// alternatives matrix and moves later to 0.
void TestZIVMatrix::deleteItemRemovesLinkedMatrices()
{
    ZIVDocument doc;
    doc.alternatives = {QStringLiteral("X"), QStringLiteral("Y")};
    auto main = doc.getMatrix(0);
    main->addItem(QStringLiteral("a"), doc.getNewID(), QString());
    main->addItem(QStringLiteral("b"), doc.getNewID(), QString());
    doc.addAlternativeMatrix(*main, 0);
    const qint64 altB = doc.addAlternativeMatrix(*main, 1)->getId();
    const qint64 sub = doc.getNewID();
    doc.addMatrix(sub, std::make_shared<ZIVMatrix>(&doc, sub, 0, 0, QStringLiteral("a")));
    main->setChild(sub, 0);
    auto subMatrix = doc.getMatrix(sub);
    subMatrix->addItem(QStringLiteral("s"), doc.getNewID(), QString());
    const qint64 below = doc.addAlternativeMatrix(*subMatrix, 0)->getId();
    main->setValue(0, 1, 4);
    main->addItem(QStringLiteral("c"), doc.getNewID(), QString());
    const qint64 later = doc.getNewID();
    doc.addMatrix(later, std::make_shared<ZIVMatrix>(&doc, later, 0, 2, QStringLiteral("c")));
    main->setChild(later, 2);

    main->deleteItem(0);
    QVERIFY(!doc.hasMatrix(sub));
    QCOMPARE(doc.getMatrix(later)->getParentIndex(), 1);
    QVERIFY(doc.hasMatrix(below)); // only the row's own links go
    QCOMPARE(main->getRowCount(), 2);
    QCOMPARE(main->getName(0), QStringLiteral("b"));
    QCOMPARE(main->getValue(0, 0), -1.0);
    main->deleteItem(0);
    QVERIFY(!doc.hasMatrix(altB));
    QCOMPARE(doc.getMatrix(later)->getParentIndex(), 0);
}

// deleteAll marks the matrix only when it had rows to remove: an empty computed matrix stays
// clean, a three-row one becomes dirty with grid size -1.
void TestZIVMatrix::deleteAllOnEmptyMatrix()
{
    ZIVDocument doc;
    auto m = std::make_shared<ZIVMatrix>(&doc, 3, 0, 0, QStringLiteral("m"));
    m->computeMatrix();
    m->deleteAll();
    QVERIFY(!m->isDirty());
    auto full = abc(doc, 2, 3, 4);
    full->computeMatrix();
    full->deleteAll();
    QVERIFY(full->isDirty());
    QCOMPARE(full->getRowCount(), 0);
    QCOMPARE(full->getGrid().size(), -1);
}

// Fifty rows is the limit: 49 rows still accept one more, 50 do not. A matrix with a negative id
// is an alternatives matrix and refuses rows even while empty.
void TestZIVMatrix::canAddRow()
{
    ZIVDocument doc;
    auto m = std::make_shared<ZIVMatrix>(&doc, 3, 0, 0, QStringLiteral("m"));
    for (int i = 0; i < 49; ++i)
        m->addItem(QString(), i + 2, QString());
    QVERIFY(m->canAddRow());
    m->addItem(QString(), 99, QString());
    QVERIFY(!m->canAddRow());
    ZIVMatrix alternatives(&doc, -4, 0, 0, QStringLiteral("a"));
    QVERIFY(!alternatives.canAddRow());
}

// setChild on a row that has an alternatives matrix removes that matrix from the registry and
// zeroes alternateMatrix. The reverse, addAlternativeMatrix, only zeroes the child link and leaves
// the submatrix registered.
void TestZIVMatrix::linkingOneKindClearsTheOther()
{
    ZIVDocument doc;
    doc.alternatives = {QStringLiteral("X")};
    auto main = doc.getMatrix(0);
    main->addItem(QStringLiteral("a"), doc.getNewID(), QString());
    const qint64 alt = doc.addAlternativeMatrix(*main, 0)->getId();
    const qint64 sub = doc.getNewID();
    doc.addMatrix(sub, std::make_shared<ZIVMatrix>(&doc, sub, 0, 0, QStringLiteral("a")));

    main->setChild(sub, 0);
    QCOMPARE(main->getChild(0), sub);
    QCOMPARE(main->getItem(0)->alternateMatrix, 0);
    QVERIFY(!doc.hasMatrix(alt));

    auto again = doc.addAlternativeMatrix(*main, 0);
    QCOMPARE(main->getChild(0), 0);
    QVERIFY(doc.hasMatrix(sub)); // the caller removes the submatrix itself
    QCOMPARE(main->getAlternativeMatrix(0), again);
    QVERIFY(main->hasChildId(again->getId()));
    // deleteAlternativeMatrix returns the id it unlinked, and -1 once the row has none.
    QCOMPARE(main->deleteAlternativeMatrix(0), again->getId());
    QCOMPARE(main->deleteAlternativeMatrix(0), -1);

    // Unlike addAlternativeMatrix, setAlternativeChild removes a submatrix linked to the row: the
    // first call finds none, the second removes sub.
    main->setAlternativeChild(again->getId(), 0);
    main->setChild(sub, 0);
    main->setAlternativeChild(again->getId(), 0);
    QVERIFY(!doc.hasMatrix(sub));
}

// True with no rows at all; otherwise true only when the alternatives matrix of every row is
// locked, rows linked to submatrices being skipped.
void TestZIVMatrix::areAllAlternativesLocked()
{
    ZIVDocument doc;
    auto main = doc.getMatrix(0);
    QVERIFY(main->areAllAlternativesLocked());
    doc.alternatives = {QStringLiteral("X")};
    main->addItem(QStringLiteral("a"), doc.getNewID(), QString());
    main->addItem(QStringLiteral("b"), doc.getNewID(), QString());
    auto a = doc.addAlternativeMatrix(*main, 0);
    auto b = doc.addAlternativeMatrix(*main, 1);
    a->setLocked(true);
    QVERIFY(!main->areAllAlternativesLocked());
    b->setLocked(true);
    QVERIFY(main->areAllAlternativesLocked());

    // Rows refined by submatrices have no alternatives matrix to be unlocked.
    ZIVDocument refined;
    auto top = mainWithAlternatives(refined);
    for (qint64 row = 0; row < top->getRowCount(); ++row)
        ModelFixture::addSubmatrix(refined, *top, row);
    QVERIFY(top->areAllAlternativesLocked());
}

void TestZIVMatrix::alternativesMatrixNamesFollowRows()
{
    ZIVDocument doc;
    auto main = mainWithAlternatives(doc);
    const ZIVMatrixPtr sub = ModelFixture::addSubmatrix(doc, *main, 1);
    // updateAltMatrixNames copies each row's name onto its alternatives matrix: Apple for row 0, C
    // unchanged for row 2. Neither the renames nor this call marks main dirty, though it was
    // computed just before.
    main->computeMatrix();
    main->updateItemName(0, QStringLiteral("Apple"));
    main->updateItem(1, QStringLiteral("Banana"), QString());
    main->updateAltMatrixNames();
    QCOMPARE(main->getAlternativeMatrix(0)->getMatrixName(), QStringLiteral("Apple"));
    QCOMPARE(main->getAlternativeMatrix(2)->getMatrixName(), QStringLiteral("C"));
    // The window renames a submatrix itself.
    QCOMPARE(sub->getMatrixName(), QStringLiteral("B"));
    QVERIFY(!main->isDirty());
}

// An unlinked row holds 0, the main matrix's id; it must not be taken for a
// link to the main matrix.
void TestZIVMatrix::rowWithoutAlternativesMatrixRaises()
{
    ZIVDocument doc;
    auto main = mainWithAlternatives(doc);
    ModelFixture::addSubmatrix(doc, *main, 1);
    QVERIFY(!main->getItem(1)->alternatesMatrixExits());
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, main->getAlternativeMatrix(1));
    const ZIVMatrixPtr alternatives = main->getAlternativeMatrix(0);
    // A row of an alternatives matrix raises KeyNotFoundException the same way.
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, alternatives->getAlternativeMatrix(0));
    // An index past the rows raises OutOfBoundsException instead.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, main->getAlternativeMatrix(3));
}

using MatrixUse = std::function<void(ZIVMatrix &)>;

// Each entry runs one method that follows a row's alternateMatrix id through the registry.
void TestZIVMatrix::danglingAlternativesLinkRaises_data()
{
    QTest::addColumn<MatrixUse>("use");
    QTest::newRow("getAlternativeMatrix") << MatrixUse([](ZIVMatrix &m) { m.getAlternativeMatrix(0); });
    QTest::newRow("updateAltMatrixNames") << MatrixUse([](ZIVMatrix &m) { m.updateAltMatrixNames(); });
    QTest::newRow("areAllAlternativesLocked") << MatrixUse([](ZIVMatrix &m) { m.areAllAlternativesLocked(); });
}

void TestZIVMatrix::danglingAlternativesLinkRaises()
{
    QFETCH(MatrixUse, use);
    ZIVDocument doc;
    auto main = mainWithAlternatives(doc);
    // Removes A's alternatives matrix from the registry but leaves row 0's alternateMatrix id in
    // place, so the link points nowhere and each listed method must raise KeyNotFoundException.
    doc.deleteMatrix(main->getItem(0)->alternateMatrix);
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, use(*main));
}

// Notes made only of spaces do not count as data; any other character does.
void TestZIVMatrix::hasDataCountsNotes()
{
    ZIVDocument doc;
    auto m = std::make_shared<ZIVMatrix>(&doc, 3, 0, 0, QStringLiteral("m"));
    m->addItem(QStringLiteral("a"), 2, QStringLiteral("   "));
    QVERIFY(!m->hasData());
    m->setNotes(0, QStringLiteral("x"));
    QVERIFY(m->hasData());
}

// A negative id alone makes a matrix an alternatives matrix; ids 0 and 5 do not. A new matrix
// starts dirty and unlocked, with a parent average of 1.0 and the given parent index.
void TestZIVMatrix::kinds()
{
    ZIVDocument doc;
    QVERIFY(!ZIVMatrix(&doc, 0, -1, -1, "Main").isAlternativeMatrix());
    QVERIFY(!ZIVMatrix(&doc, 5, 0, 0, "s").isAlternativeMatrix());
    QVERIFY(ZIVMatrix(&doc, -7, 0, 0, "a").isAlternativeMatrix());
    const ZIVMatrix m(&doc, 5, 0, 2, "s");
    QCOMPARE(m.getParentAverage(), 1.0);
    QCOMPARE(m.getParentIndex(), 2);
    QVERIFY(m.isDirty());
    QVERIFY(!m.isLocked());
}

void TestZIVMatrix::rowIndexOutOfBounds()
{
    ZIVDocument doc;
    auto m = abc(doc, 2, 3, 4);
    // Each row index is checked against 0..rowCount-1: 3 is one past the three rows, -1 is below
    // them.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, m->getName(3));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, m->getItem(-1));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, m->deleteItem(3));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, m->getValue(0, 3));
    // Priorities exist only for rows present at the last computation.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, m->getPriorityVector(0));
    m->computeMatrix();
    m->addItem(QStringLiteral("D"), 5, QString());
    // The priority vector still has the three entries of the last computation, so index 3 raises
    // although row 3 exists.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, m->getPriorityVector(3));
    QCOMPARE(m->getRowCount(), 4);
}

// Builds main() for these slots without creating a QApplication.
QTEST_APPLESS_MAIN(TestZIVMatrix)
#include "tst_zivmatrix.moc"
