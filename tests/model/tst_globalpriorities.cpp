/*
 * Checks GlobalPriorities on small documents built in code. Each builder fills main matrix 0 with
 * criteria rows, links submatrices and alternatives matrices to them and sets judgements, and the
 * tests compare the synthesized vector against weights worked out by hand.
 * calculateGlobalPriorities also writes each reached matrix's parent average, the product of local
 * priorities along the path from the main matrix. propagateAverages repeats that walk from a
 * chosen matrix. The other tests feed in a cycle, unlinked matrices, short alternatives matrices
 * and an unknown id.
 */
#include "errors.h"
#include "globalpriorities.h"
#include "modelfixture.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace ModelFixture;

namespace {

using Builder = std::function<std::shared_ptr<ZIVDocument>()>;

// Makes row r preferred to row c by the ratio, with its reciprocal, so a
// two-row matrix gets exactly the local priorities ratio : 1.
void setRatio(ZIVMatrix &matrix, qint64 r, qint64 c, double ratio)
{
    // The two cells are written straight into the grid as a reciprocal pair: setRatio(m, 0, 1,
    // 3.0) puts 3 at (0, 1) and 1/3 at (1, 0), giving local priorities 0.75 and 0.25.
    matrix.getGrid().data(r, c) = ratio;
    matrix.getGrid().data(c, r) = 1.0 / ratio;
    matrix.makeDirty();
}

std::shared_ptr<ZIVDocument> withAlternatives(const QStringList &names)
{
    // A new document already holds main matrix 0, which the builders reach through getMatrix(0),
    // so only the alternative names are set here.
    auto doc = std::make_shared<ZIVDocument>();
    doc->alternatives = names;
    return doc;
}

// Criteria of 0.75 and 0.25 over A and B at (0.6, 0.4) and (0.3, 0.7).
std::shared_ptr<ZIVDocument> twoCriteria()
{
    auto doc = withAlternatives({QStringLiteral("A"), QStringLiteral("B")});
    ZIVMatrix &main = *doc->getMatrix(0);
    addRow(*doc, main, QStringLiteral("C1"));
    addRow(*doc, main, QStringLiteral("C2"));
    // C1 over C2 at 3 gives 0.75 : 0.25. Under C1, A over B at 1.5 gives 0.6 : 0.4, and under C2,
    // B over A at 7/3 gives 0.3 : 0.7. So A = 0.75 × 0.6 + 0.25 × 0.3 = 0.525 and B = 0.475.
    setRatio(main, 0, 1, 3.0);
    setRatio(*doc->addAlternativeMatrix(main, 0), 0, 1, 1.5);
    setRatio(*doc->addAlternativeMatrix(main, 1), 1, 0, 7.0 / 3.0);
    return doc;
}

// Main: X (0.4) refined by S, Y (0.6) over A and B at (0.5, 0.5). S: P (0.5)
// at (0.8, 0.2) and Q (0.5) at (0.25, 0.75).
std::shared_ptr<ZIVDocument> nested()
{
    auto doc = withAlternatives({QStringLiteral("A"), QStringLiteral("B")});
    ZIVMatrix &main = *doc->getMatrix(0);
    addRow(*doc, main, QStringLiteral("X"));
    addRow(*doc, main, QStringLiteral("Y"));
    // Y over X at 1.5 gives X 0.4 and Y 0.6. Y's alternatives matrix and S's own rows stay
    // unjudged, which is where the even 0.5 splits come from.
    setRatio(main, 1, 0, 1.5);
    const ZIVMatrixPtr sub = addSubmatrix(*doc, main, 0);
    doc->addAlternativeMatrix(main, 1);
    addRow(*doc, *sub, QStringLiteral("P"));
    addRow(*doc, *sub, QStringLiteral("Q"));
    // P prefers A at 4 (0.8 : 0.2) and Q prefers B at 3 (0.25 : 0.75). Through X, A = 0.4 × (0.5 ×
    // 0.8 + 0.5 × 0.25) = 0.21, plus 0.6 × 0.5 from Y, making 0.51.
    setRatio(*doc->addAlternativeMatrix(*sub, 0), 0, 1, 4.0);
    setRatio(*doc->addAlternativeMatrix(*sub, 1), 1, 0, 3.0);
    return doc;
}

std::shared_ptr<ZIVDocument> noAlternatives()
{
    auto doc = withAlternatives({});
    ZIVMatrix &main = *doc->getMatrix(0);
    addRow(*doc, main, QStringLiteral("C1"));
    addRow(*doc, main, QStringLiteral("C2"));
    // The alternatives matrices are linked, but with an empty list they hold no rows, so the
    // expected vector is empty rather than all zeros.
    doc->addAlternativeMatrix(main, 0);
    doc->addAlternativeMatrix(main, 1);
    setRatio(main, 0, 1, 3.0);
    return doc;
}

std::shared_ptr<ZIVDocument> emptyMain()
{
    return withAlternatives({QStringLiteral("A"), QStringLiteral("B")});
}

// One criterion over A, B, C at (0.4, 0.4, 0.2): A and B share the top.
std::shared_ptr<ZIVDocument> tie()
{
    auto doc = withAlternatives({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    ZIVMatrix &main = *doc->getMatrix(0);
    addRow(*doc, main, QStringLiteral("Only"));
    const ZIVMatrixPtr alternatives = doc->addAlternativeMatrix(main, 0);
    // A equals B and each is twice C, so the priorities are 0.4, 0.4 and 0.2, or 1, 1 and 0.5
    // idealized.
    alternatives->setValue(0, 1, 1);
    alternatives->setValue(0, 2, 2);
    alternatives->setValue(1, 2, 2);
    return doc;
}

} // namespace

// QTest data columns need a registered metatype, so the builder type is declared for addColumn and
// QFETCH.
Q_DECLARE_METATYPE(Builder)

class TestGlobalPriorities : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }
    void synthesis_data();
    void synthesis();
    void weightsFollowThePath();
    void recomputesAfterAJudgement();
    void cycleEnds();
    void unreachedMatricesContributeNothing();
    void unregisteredStartRaises();
};

void TestGlobalPriorities::synthesis_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<QList<double>>("expected");

    // Idealized mode divides by the largest entry, so 0.525 becomes 1 and 0.475 becomes 0.475 /
    // 0.525.
    QTest::newRow("two criteria, normal") << Builder(twoCriteria) << true << QList<double>{0.525, 0.475};
    QTest::newRow("two criteria, idealized")
        << Builder(twoCriteria) << false << QList<double>{1.0, 0.475 / 0.525};
    QTest::newRow("submatrix, normal") << Builder(nested) << true << QList<double>{0.51, 0.49};
    QTest::newRow("submatrix, idealized") << Builder(nested) << false << QList<double>{1.0, 0.49 / 0.51};
    QTest::newRow("no alternatives, normal") << Builder(noAlternatives) << true << QList<double>{};
    QTest::newRow("no alternatives, idealized") << Builder(noAlternatives) << false << QList<double>{};
    QTest::newRow("main without rows, normal") << Builder(emptyMain) << true << QList<double>{0.0, 0.0};
    QTest::newRow("main without rows, idealized") << Builder(emptyMain) << false << QList<double>{0.0, 0.0};
    QTest::newRow("tie, normal") << Builder(tie) << true << QList<double>{0.4, 0.4, 0.2};
    QTest::newRow("tie, idealized") << Builder(tie) << false << QList<double>{1.0, 1.0, 0.5};
}

void TestGlobalPriorities::synthesis()
{
    QFETCH(Builder, build);
    QFETCH(bool, normal);
    QFETCH(QList<double>, expected);

    const auto doc = build();
    const std::vector<double> g = GlobalPriorities::calculateGlobalPriorities(*doc, normal);
    QCOMPARE(qsizetype(g.size()), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // qFuzzyCompare cannot compare against zero directly, so 1 is added to both sides to let
        // the expected zeros compare.
        if (!qFuzzyCompare(1.0 + g[std::size_t(i)], 1.0 + expected[i]))
            QFAIL(qPrintable(QStringLiteral("entry %1 is %2, expected %3")
                                 .arg(i)
                                 .arg(g[std::size_t(i)], 0, 'g', 10)
                                 .arg(expected[i], 0, 'g', 10)));
    }
    // In idealized rows whose top entry is 1, the largest computed entry must be 1 as well; empty
    // and all-zero rows are skipped.
    if (!normal && !expected.isEmpty() && expected.first() == 1.0)
        QCOMPARE(*std::max_element(g.begin(), g.end()), 1.0);
}

void TestGlobalPriorities::weightsFollowThePath()
{
    const auto doc = nested();
    ZIVMatrix &main = *doc->getMatrix(0);
    // A stale value on the main matrix must be overwritten, since the walk starts it at 1.
    main.setParentAverage(0.123);
    GlobalPriorities::calculateGlobalPriorities(*doc, true);

    const ZIVMatrixPtr sub = doc->getMatrix(main.getChild(0));
    QCOMPARE(main.getParentAverage(), 1.0);
    // X's submatrix gets 0.4 and Y's alternatives matrix 0.6. Each of S's alternatives matrices
    // gets 0.4 × 0.5 = 0.2.
    QVERIFY(qFuzzyCompare(sub->getParentAverage(), 0.4));
    QVERIFY(qFuzzyCompare(main.getAlternativeMatrix(1)->getParentAverage(), 0.6));
    QVERIFY(qFuzzyCompare(sub->getAlternativeMatrix(0)->getParentAverage(), 0.2));
    QVERIFY(qFuzzyCompare(sub->getAlternativeMatrix(1)->getParentAverage(), 0.2));

    // Restarting the walk at S with 0.5 sets S to 0.5 and its alternatives matrices to 0.5 × 0.5 =
    // 0.25.
    GlobalPriorities::propagateAverages(*doc, sub->getId(), 0.5);
    QCOMPARE(sub->getParentAverage(), 0.5);
    QVERIFY(qFuzzyCompare(sub->getAlternativeMatrix(0)->getParentAverage(), 0.25));
}

void TestGlobalPriorities::recomputesAfterAJudgement()
{
    const auto doc = twoCriteria();
    GlobalPriorities::calculateGlobalPriorities(*doc, true);
    ZIVMatrix &main = *doc->getMatrix(0);
    // Clearing the judgement makes C1 and C2 equal. The second call must therefore use 0.5 each,
    // not the 0.75 and 0.25 of the first call.
    main.setValue(0, 1, 0);
    const std::vector<double> g = GlobalPriorities::calculateGlobalPriorities(*doc, true);
    QVERIFY(qFuzzyCompare(g[0], 0.5 * 0.6 + 0.5 * 0.3));
    QVERIFY(qFuzzyCompare(g[1], 0.5 * 0.4 + 0.5 * 0.7));
}

// A damaged file can link a submatrix back to one above it; the walk visits
// each matrix once and ends.
void TestGlobalPriorities::cycleEnds()
{
    const auto doc = nested();
    ZIVMatrix &main = *doc->getMatrix(0);
    const ZIVMatrixPtr sub = doc->getMatrix(main.getChild(0));
    // The new submatrix hangs from S's row Q, and its only row links back to S, closing a loop.
    const ZIVMatrixPtr loop = addSubmatrix(*doc, *sub, 1);
    addRow(*doc, *loop, QStringLiteral("Back"));
    loop->setChild(sub->getId(), 0);

    const std::vector<double> g = GlobalPriorities::calculateGlobalPriorities(*doc, true);
    QCOMPARE(g.size(), std::size_t(2));
    // S keeps the 0.4 it got from the main matrix, not a value from a second arrival through the
    // loop.
    QVERIFY(qFuzzyCompare(sub->getParentAverage(), 0.4));
    // 0.8 is 1 less the 0.4 × 0.5 weight of S's row Q, which now leads into the loop.
    QVERIFY(qFuzzyCompare(g[0] + g[1], 0.8));
}

// A row that links nothing, an alternatives matrix hanging from no row and
// one whose rows fall short of the alternatives add nothing that is not there.
void TestGlobalPriorities::unreachedMatricesContributeNothing()
{
    const auto doc = twoCriteria();
    ZIVMatrix &main = *doc->getMatrix(0);
    // Matrix -99 is registered with the document, but no row links to it.
    auto orphan = std::make_shared<ZIVMatrix>(doc.get(), -99, 0, 0, QStringLiteral("Orphan"));
    addRow(*doc, *orphan, QStringLiteral("A"));
    addRow(*doc, *orphan, QStringLiteral("B"));
    doc->addMatrix(-99, orphan);
    // The extra main row links nothing yet takes a share of main's weight, which is why A + B
    // falls below 1.
    addRow(*doc, main, QStringLiteral("Unlinked"));
    // A third alternative leaves every alternatives matrix one row short, and C gets exactly 0.
    doc->alternatives << QStringLiteral("C");

    const std::vector<double> g = GlobalPriorities::calculateGlobalPriorities(*doc, true);
    QCOMPARE(g.size(), std::size_t(3));
    QCOMPARE(g[2], 0.0);
    QCOMPARE(main.getParentAverage(), 1.0);
    QVERIFY(g[0] + g[1] < 1.0);
}

void TestGlobalPriorities::unregisteredStartRaises()
{
    const auto doc = twoCriteria();
    // Id 42 names no matrix in this document, so the walk cannot start.
    QVERIFY_THROWS_EXCEPTION(KeyNotFoundException, GlobalPriorities::propagateAverages(*doc, 42, 1.0));
}

QTEST_GUILESS_MAIN(TestGlobalPriorities)
#include "tst_globalpriorities.moc"
