/*
 * Builds sample documents with createDemoData from seeded QRandomGenerator instances and checks
 * their shape. Every matrix must be fully judged with 4 to 13 rows, the links between criteria
 * rows, submatrices and alternatives matrices must hold, row names and ids must be unique,
 * integrity checks must pass and the XML must survive a round trip. walk descends from the main
 * matrix and fills a Census, whose counts shape then checks against the document's matrix count
 * and nextId. Other slots check that alternatives listed beforehand stay first, that a depth below
 * one throws and changes nothing, what happens at the depth limit, that a seed repeats its sample,
 * and the order in which addDemoRows draws numbers.
 */
#include "consoleutilities.h"
#include "errors.h"
#include "modelfixture.h"
#include "tst_xmlfixture.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

#include <cmath>

namespace {

// Every off-diagonal cell holds a whole judgement from 1 to 8 or the exact
// reciprocal of the one in its mirror.
bool fullyJudged(const ZIVMatrix &matrix)
{
    const qint64 n = matrix.getRowCount();
    for (qint64 i = 0; i < n; ++i) {
        // The diagonal must hold -1, not 1.
        if (matrix.getValue(i, i) != -1)
            return false;
        for (qint64 j = 0; j < n; ++j) {
            if (i == j)
                continue;
            const double v = matrix.getValue(i, j);
            const double w = matrix.getValue(j, i);
            // Exact equality is required, for example 3 with 1/3 passes as whole and 0.5 with 2 as
            // reciprocal, but a mirror of 0.33 instead of the double 1/3 fails both.
            const bool whole = v >= 1 && v <= 8 && v == std::trunc(v) && w == 1 / v;
            const bool reciprocal = w >= 1 && w <= 8 && w == std::trunc(w) && v == 1 / w;
            if (!whole && !reciprocal)
                return false;
        }
    }
    return true;
}

// Totals filled in by walk: criteriaRows counts the rows of every non-alternatives matrix reached,
// deepest is the largest level with the main matrix as level 1, and rowNames keeps each such row's
// name in walk order.
struct Census
{
    qint64 criteriaRows = 0;
    qint64 submatrices = 0;
    qint64 alternativesMatrices = 0;
    qint64 deepest = 0;
    QStringList rowNames;
};

// Walks the hierarchy from the main matrix, checking each level's links and
// names on the way.
void walk(const ZIVDocument &doc, qint64 id, qint64 depth, Census &census)
{
    const ZIVMatrixPtr matrix = doc.getMatrix(id);
    census.deepest = std::max(census.deepest, depth);
    // A failed QVERIFY or QCOMPARE here returns only from this call of walk, so callers must check
    // the failure flag themselves before trusting the census.
    QVERIFY(fullyJudged(*matrix));
    // The range 4 to 13 follows from the row draw traced in drawOrder: the whole part of 10r + 3
    // is 3 to 12, plus one.
    QVERIFY(matrix->getRowCount() >= 4 && matrix->getRowCount() <= 13);
    for (qint64 row = 0; row < matrix->getRowCount(); ++row) {
        ++census.criteriaRows;
        const QString name = matrix->getName(row);
        census.rowNames << name;
        QCOMPARE(matrix->getNotes(row), name + QStringLiteral(" notes."));
        if (matrix->hasChild(row)) {
            // A row with a submatrix must carry no alternatives matrix link, so each row leads
            // either one level deeper or to the alternatives.
            QCOMPARE(matrix->getItem(row)->alternateMatrix, 0);
            const ZIVMatrixPtr sub = doc.getMatrix(matrix->getChild(row));
            QCOMPARE(sub->getMatrixName(), name);
            QCOMPARE(sub->getParentId(), id);
            QCOMPARE(sub->getParentIndex(), row);
            ++census.submatrices;
            walk(doc, sub->getId(), depth + 1, census);
        } else {
            const ZIVMatrixPtr alternatives = matrix->getAlternativeMatrix(row);
            QVERIFY(alternatives->isAlternativeMatrix());
            QCOMPARE(alternatives->getMatrixName(), name);
            QCOMPARE(alternatives->getParentId(), id);
            // Each alternatives matrix lists every document alternative, in the document's order,
            // with empty notes.
            QCOMPARE(alternatives->getRowCount(), doc.alternatives.size());
            for (qint64 a = 0; a < alternatives->getRowCount(); ++a) {
                QCOMPARE(alternatives->getName(a), doc.alternatives[a]);
                QCOMPARE(alternatives->getNotes(a), QString());
            }
            QVERIFY(fullyJudged(*alternatives));
            ++census.alternativesMatrices;
        }
    }
}

// Gives stem1 up to stemN; a count below one gives an empty list.
QStringList numberedNames(const QString &stem, qint64 count)
{
    QStringList names;
    for (qint64 i = 1; i <= count; ++i)
        names << stem + QString::number(i);
    return names;
}

// A true result from integrityTests counts as a failing check here; alternatives matrices are left
// out of the per-matrix checks.
bool anyCheckFails(const ZIVDocument &doc)
{
    if (doc.integrityTests())
        return true;
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList())
        if (!matrix->isAlternativeMatrix() && matrix->integrityTests())
            return true;
    return false;
}

} // namespace

class TestSampleDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }

    void shape_data();
    void shape();
    void someSampleGoesDeep();
    void listedAlternativesStayInFront();
    void depthBelowOneChangesNothing_data();
    void depthBelowOneChangesNothing();
    void atTheDepthLimitNothingIsMade();
    void sameSeedSameSample();
    void drawOrder();
};

void TestSampleDocument::shape_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<qint64>("depth");

    // Twelve seeds at two depths give 24 rows.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QTest::addRow("depth 1, seed %u", seed) << seed << qint64(1);
        QTest::addRow("depth 3, seed %u", seed) << seed << qint64(3);
    }
}

void TestSampleDocument::shape()
{
    QFETCH(quint32, seed);
    QFETCH(qint64, depth);

    QRandomGenerator random(seed);
    ZIVDocument doc;
    doc.createDemoData(depth, random);

    QCOMPARE(doc.goal, QStringLiteral("This is a sample goal."));
    const qint64 m = doc.alternatives.size();
    // The sample adds 2 to 6 alternatives, named Alternative 1 upward.
    QVERIFY(m >= 2 && m <= 6);
    QCOMPARE(doc.alternatives, numberedNames(QStringLiteral("Alternative "), m));

    const ZIVMatrixPtr main = doc.getMatrix(0);
    QCOMPARE(main->getMatrixName(), QStringLiteral("Main"));
    QCOMPARE(main->getParentId(), -1);
    QCOMPARE(main->getParentIndex(), -1);

    Census census;
    walk(doc, 0, 1, census);
    // The checks in walk leave only walk when they fail, so stop here before using a partial
    // census.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(census.deepest <= depth);
    // At depth 1 the main matrix has no submatrices, so every row leads to an alternatives matrix.
    if (depth == 1)
        QCOMPARE(census.submatrices, 0);
    // The counter runs on across matrices: every row name is used once.
    QStringList sortedNames = census.rowNames;
    QStringList expectedNames = numberedNames(QStringLiteral("Row item "), census.criteriaRows);
    sortedNames.sort();
    expectedNames.sort();
    QCOMPARE(sortedNames, expectedNames);
    // Every matrix is reached from the main one.
    QCOMPARE(doc.getNumberOfMatrices(), 1 + census.submatrices + census.alternativesMatrices);

    // Ids: one per criteria row and submatrix; per alternatives matrix one for
    // itself and two rounds of one per alternative, as it is filled twice.
    QCOMPARE(doc.nextId, 1 + census.criteriaRows + census.submatrices + census.alternativesMatrices * (1 + 2 * m));
    QSet<qint64> ids;
    for (const ZIVMatrixPtr &matrix : doc.getMatrixList()) {
        // Matrix ids are taken by absolute value, and the main matrix's 0 is left out.
        if (matrix->getId() != 0)
            ids << std::abs(matrix->getId());
        for (qint64 row = 0; row < matrix->getRowCount(); ++row)
            ids << matrix->getItemID(row);
    }
    // The expected size equals the number of insertions, so no id may repeat. Only one round of
    // alternative ids per alternatives matrix is still held by rows.
    QCOMPARE(qint64(ids.size()), doc.getNumberOfMatrices() - 1 + census.criteriaRows + census.alternativesMatrices * m);
    QVERIFY(!ids.contains(0));
    // Every id must lie from 2 up to nextId inclusive.
    for (const qint64 id : ids)
        QVERIFY(id >= 2 && id <= doc.nextId);

    // Clearing the console first lets the check below see any message the integrity tests write.
    ConsoleUtilities::setConsoleText(QString());
    QVERIFY(!anyCheckFails(doc));
    QCOMPARE(ConsoleUtilities::getConsoleText(), QString());

    const QString text = doc.getXMLData();
    // Reading the written XML back and writing it again must give the same text.
    const XmlFixture::ReadResult read = XmlFixture::readText(text);
    QVERIFY(read.answer);
    QCOMPARE(read.doc->getXMLData(), text);
}

void TestSampleDocument::someSampleGoesDeep()
{
    qint64 deepest = 0;
    // No single seed is relied on. Across twelve seeds at least one sample must reach the third
    // level, and none may go past it.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QRandomGenerator random(seed);
        ZIVDocument doc;
        doc.createDemoData(3, random);
        Census census;
        walk(doc, 0, 1, census);
        deepest = std::max(deepest, census.deepest);
    }
    QCOMPARE(deepest, 3);
}

void TestSampleDocument::listedAlternativesStayInFront()
{
    QRandomGenerator random(7);
    ZIVDocument doc;
    // One alternative listed beforehand must stay first, followed by 2 to 6 new ones numbered from
    // 1.
    doc.alternatives = {QStringLiteral("Existing")};
    doc.createDemoData(2, random);
    const qint64 m = doc.alternatives.size();
    QVERIFY(m >= 3 && m <= 7);
    QCOMPARE(doc.alternatives, QStringList{QStringLiteral("Existing")}
                                   + numberedNames(QStringLiteral("Alternative "), m - 1));
    Census census;
    walk(doc, 0, 1, census);
    QVERIFY(census.alternativesMatrices > 0);
}

void TestSampleDocument::depthBelowOneChangesNothing_data()
{
    QTest::addColumn<qint64>("depth");
    QTest::newRow("zero") << qint64(0);
    QTest::newRow("negative") << qint64(-3);
}

void TestSampleDocument::depthBelowOneChangesNothing()
{
    QFETCH(qint64, depth);
    auto doc = XmlFixture::smallDocument();
    const QString before = doc->getXMLData();
    QRandomGenerator random(1);
    // A depth below one throws OutOfBoundsException, and the document's XML must be the same
    // afterwards.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, doc->createDemoData(depth, random));
    QCOMPARE(doc->getXMLData(), before);
}

void TestSampleDocument::atTheDepthLimitNothingIsMade()
{
    ZIVDocument doc;
    qint64 counter = 1;
    QRandomGenerator random(1);
    // Here addDemoMatrix returns -1 and leaves the matrix count, nextId and the name counter as
    // they were.
    QCOMPARE(doc.addDemoMatrix(2, 2, 0, 0, QStringList{QStringLiteral("A")}, counter, random), -1);
    QCOMPARE(doc.getNumberOfMatrices(), 1);
    QCOMPARE(doc.nextId, 1);
    QCOMPARE(counter, 1);
}

void TestSampleDocument::sameSeedSameSample()
{
    const auto sample = [](quint32 seed) {
        QRandomGenerator random(seed);
        ZIVDocument doc;
        doc.createDemoData(3, random);
        return doc.getXMLData();
    };
    // The same seed must give the same XML, and a different seed a different one.
    QCOMPARE(sample(5), sample(5));
    QVERIFY(sample(5) != sample(6));
}

void TestSampleDocument::drawOrder()
{
    // One draw sizes the rows (whole part of 10r + 3, plus one); then, pair
    // by pair, a draw for the direction and one for the judgement.
    QRandomGenerator random(99);
    QRandomGenerator replay(99);
    ZIVDocument doc;
    ZIVMatrix matrix(&doc, 2, 0, 0, QStringLiteral("m"));
    qint64 counter = 40;
    matrix.addDemoRows(doc, counter, random);

    // Replaying the same seed gives the same draws. For example, a first draw of 0.45 gives
    // trunc(7.5) + 1 = 8 rows.
    const qint64 n = qint64(10 * replay.generateDouble() + 3) + 1;
    QCOMPARE(matrix.getRowCount(), n);
    // The name counter goes up by one per row, and the first row takes its starting value, 40.
    QCOMPARE(counter, 40 + n);
    QCOMPARE(matrix.getName(0), QStringLiteral("Row item 40"));
    // In a fresh document the first row is expected to take id 2.
    QCOMPARE(matrix.getItemID(0), 2);
    for (qint64 i = 0; i < n; ++i) {
        for (qint64 j = i + 1; j < n; ++j) {
            const double way = replay.generateDouble();
            const double judgement = std::trunc(8 * replay.generateDouble() + 1);
            // A draw above 0.5 puts the judgement above the diagonal at (i, j), otherwise below it
            // at (j, i); trunc(8r + 1) is a whole number from 1 to 8.
            if (way > 0.5)
                QCOMPARE(matrix.getValue(i, j), judgement);
            else
                QCOMPARE(matrix.getValue(j, i), judgement);
        }
    }
}

QTEST_APPLESS_MAIN(TestSampleDocument)
#include "tst_sampledocument.moc"
