/*
 * Tests the document's integrity checks and debug dumps by reading what they write to the
 * ConsoleUtilities log. The checks return true on a fault and log a line for it. Each case damages
 * a small fixture document, a two-row matrix or a lone row, then compares both the result and the
 * exact log lines. init turns off timestamps and clears the log so that only the current test's
 * lines are seen. The last tests pin the dumps' layout and the DocumentText helpers that format
 * their numbers.
 */
#include "consoleutilities.h"
#include "documenttext.h"
#include "modelfixture.h"
#include "tst_xmlfixture.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QRandomGenerator>
#include <QtTest>

#include <functional>

namespace {

// Each log line ends in this carriage return, character 13.
const QChar CR(13);

// The log as the lines it holds; each line must end in a carriage return.
QStringList logLines()
{
    // Dropping the final return before splitting gives one entry per line: "a\rb\r" yields a and
    // b, and blank lines come back as empty strings. A log without the final return yields a line
    // no test expects, so the comparison fails.
    const QString text = ConsoleUtilities::getConsoleText();
    if (text.isEmpty())
        return {};
    if (!text.endsWith(CR))
        return {QStringLiteral("<log does not end in a carriage return>")};
    return text.chopped(1).split(CR);
}

using Damage = std::function<void(ZIVDocument &)>;

// Runs the window's data check: the main matrix and every submatrix reached
// through the rows' child links, never an alternatives matrix.
bool criteriaMatricesFail(const ZIVDocument &doc, qint64 id = 0)
{
    // The first failing matrix ends the search. Alternatives matrices are never visited, because
    // their rows link nothing and would fail the row check, as alternativesMatrixFailsAtFirstRow
    // shows.
    const ZIVMatrixPtr matrix = doc.getMatrix(id);
    if (matrix->integrityTests())
        return true;
    for (qint64 row = 0; row < matrix->getRowCount(); ++row)
        if (matrix->hasChild(row) && criteriaMatricesFail(doc, matrix->getChild(row)))
            return true;
    return false;
}

// A 2 × 2 matrix whose rows each link an alternatives matrix.
std::unique_ptr<ZIVMatrix> pairMatrix(double upper, double lower)
{
    // The matrix has no document and id 5. Both rows link alternatives matrices only, which the
    // row check accepts, so any fault logged comes from the grid cells.
    auto matrix = std::make_unique<ZIVMatrix>(nullptr, 5, 0, 0, QStringLiteral("pair"));
    matrix->setRowCount(2);
    matrix->getItem(0)->alternateMatrix = -10;
    matrix->getItem(1)->alternateMatrix = -11;
    matrix->getGrid().data(0, 1) = upper;
    matrix->getGrid().data(1, 0) = lower;
    return matrix;
}

} // namespace

class TestIntegrityChecks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }
    void init();

    void soundDocumentsPass_data();
    void soundDocumentsPass();
    void documentFaults_data();
    void documentFaults();
    void gridPairs_data();
    void gridPairs();
    void rowLinks_data();
    void rowLinks();
    void alternativesMatrixFailsAtFirstRow();
    void documentDump();
    void matrixDump();
    void matrixDumpWithoutRows();
    void dumpPatterns_data();
    void dumpPatterns();
    void dumpRowNumbers_data();
    void dumpRowNumbers();
};

void TestIntegrityChecks::init()
{
    // Without timestamps each log line is the bare message, and clearing the log keeps one test's
    // lines out of the next.
    ConsoleUtilities::setConsoleTimestamp(false);
    ConsoleUtilities::setConsoleText(QString());
}

void TestIntegrityChecks::soundDocumentsPass_data()
{
    QTest::addColumn<std::shared_ptr<ZIVDocument>>("doc");

    QTest::newRow("new document") << std::make_shared<ZIVDocument>();
    QTest::newRow("small") << std::shared_ptr<ZIVDocument>(XmlFixture::smallDocument());
    QTest::newRow("three levels") << ModelFixture::sampleDocument();

    auto letterCase = std::shared_ptr<ZIVDocument>(XmlFixture::smallDocument());
    // The alternative names now differ from the alternatives matrices' rows in letter case only,
    // yet the document passes, so names are compared without regard to case.
    letterCase->alternatives = {QStringLiteral("RED"), QStringLiteral("blue")};
    QTest::newRow("names differ in letter case only") << letterCase;
}

void TestIntegrityChecks::soundDocumentsPass()
{
    QFETCH(std::shared_ptr<ZIVDocument>, doc);
    // All four document checks and the criteria walk must pass and leave the log empty.
    QVERIFY(!doc->integrityTests());
    QVERIFY(!doc->integrityTestsLinkage());
    QVERIFY(!doc->integrityTestsAlternativesLinkage());
    QVERIFY(!doc->integrityTestsAlternatives());
    QVERIFY(!criteriaMatricesFail(*doc));
    QCOMPARE(ConsoleUtilities::getConsoleText(), QString());
}

void TestIntegrityChecks::documentFaults_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("line");

    QTest::newRow("orphan submatrix") << Damage([](ZIVDocument &doc) {
        // A matrix that no row links to is reported as an orphan, whether its id is positive, as
        // for a submatrix, or negative, as for an alternatives matrix.
        doc.addMatrix(7, std::make_shared<ZIVMatrix>(&doc, 7, 0, 0, QStringLiteral("loose")));
    }) << "Orphan child ID 7 found.";
    QTest::newRow("orphan alternatives matrix") << Damage([](ZIVDocument &doc) {
        doc.addMatrix(-12, std::make_shared<ZIVMatrix>(&doc, -12, 0, 0, QStringLiteral("loose")));
    }) << "Orphan child ID -12 found.";
    // The only link to 8 is its own row, and that does not count as a parent.
    QTest::newRow("matrix claimed only by itself") << Damage([](ZIVDocument &doc) {
        auto self = std::make_shared<ZIVMatrix>(&doc, 8, 0, 0, QStringLiteral("self"));
        self->addItem(QStringLiteral("loop"), 30, QString());
        self->setChild(8, 0);
        doc.addMatrix(8, self);
    }) << "Orphan child ID 8 found.";
    QTest::newRow("missing alternatives matrix") << Damage([](ZIVDocument &doc) {
        // Row 1 points at -99 and -7 is deleted, so nothing is orphaned and only the missing
        // matrix is reported.
        doc.getMatrix(0)->getItem(1)->alternateMatrix = -99;
        doc.deleteMatrix(-7);
    }) << "Missing alternative matrix. ID = -99";
    QTest::newRow("orphan reported first") << Damage([](ZIVDocument &doc) {
        // With -7 present but unlinked and -99 missing, only the orphan line appears. The check
        // stops at its first fault, and orphans are looked for first.
        doc.getMatrix(0)->getItem(1)->alternateMatrix = -99;
    }) << "Orphan child ID -7 found.";
    QTest::newRow("alternatives row count") << Damage([](ZIVDocument &doc) {
        doc.getMatrix(-3)->addItem(QStringLiteral("Green"), 50, QString());
    }) << "Alternative matix row count missmatch. ID = -3";
    QTest::newRow("extra row with matching names") << Damage([](ZIVDocument &doc) {
        // A third row named like an existing alternative still fails on the row count.
        doc.getMatrix(-7)->addItem(QStringLiteral("Red"), 50, QString());
    }) << "Alternative matix row count missmatch. ID = -7";
    QTest::newRow("row missing") << Damage([](ZIVDocument &doc) { doc.getMatrix(-3)->deleteItem(0); })
                                 << "Alternative matix row count missmatch. ID = -3";
    QTest::newRow("row content") << Damage([](ZIVDocument &doc) {
        doc.getMatrix(-7)->updateItemName(1, QStringLiteral("Bleu"));
    }) << "Alternative matix row content missmatch. ID = -7 Row =1";
    QTest::newRow("list itself changed") << Damage([](ZIVDocument &doc) {
        // Changing the list breaks both alternatives matrices at row 0, and -7 is the one
        // reported.
        doc.alternatives[0] = QStringLiteral("Rouge");
    }) << "Alternative matix row content missmatch. ID = -7 Row =0";
}

void TestIntegrityChecks::documentFaults()
{
    QFETCH(Damage, damage);
    QFETCH(QString, line);
    auto doc = XmlFixture::smallDocument();
    // describe is taken after the damage, so the comparison below shows that the check itself
    // changed nothing.
    damage(*doc);
    const QStringList before = ModelFixture::describe(*doc);
    QVERIFY(doc->integrityTests());
    QCOMPARE(logLines(), QStringList{line});
    // A check only reports: the document is as it was.
    QCOMPARE(ModelFixture::describe(*doc), before);
}

void TestIntegrityChecks::gridPairs_data()
{
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lower");
    QTest::addColumn<QString>("line");

    // A cell and its mirror must be exact reciprocals, or both 0 for an unjudged pair. 0.3333
    // against 3 is not close enough, a pair with one empty side fails, and a negative pair is
    // reported as negative.
    QTest::newRow("3 and its reciprocal") << 3.0 << 1.0 / 3.0 << QString();
    QTest::newRow("2 and 0.5") << 2.0 << 0.5 << QString();
    QTest::newRow("1 and 1") << 1.0 << 1.0 << QString();
    QTest::newRow("no judgement") << 0.0 << 0.0 << QString();
    QTest::newRow("rounded reciprocal") << 3.0 << 0.3333 << "Grid value does not match inverse value.";
    QTest::newRow("unresolved reciprocal") << 3.0 << -2.0 << "Grid value does not match inverse value.";
    QTest::newRow("one side empty") << 0.0 << 5.0 << "Zero grid value does not match inverse entry.";
    QTest::newRow("negative pair") << -2.0 << -0.5 << "Negative value in grid.";
}

void TestIntegrityChecks::gridPairs()
{
    QFETCH(double, upper);
    QFETCH(double, lower);
    QFETCH(QString, line);
    const auto matrix = pairMatrix(upper, lower);
    QCOMPARE(matrix->integrityTests(), !line.isEmpty());
    QCOMPARE(logLines(), line.isEmpty() ? QStringList() : QStringList{line});

    ConsoleUtilities::setConsoleText(QString());
    // The off-diagonal cells are cleared to a valid unjudged pair, so the only fault left is the
    // diagonal, which must hold -1.
    matrix->getGrid().data(1, 1) = 1;
    matrix->getGrid().data(0, 1) = 0;
    matrix->getGrid().data(1, 0) = 0;
    QVERIFY(matrix->integrityTests());
    QCOMPARE(logLines(), QStringList{QStringLiteral("Grid diagonal value not equal to -1.")});
}

void TestIntegrityChecks::rowLinks_data()
{
    QTest::addColumn<qint64>("child");
    QTest::addColumn<qint64>("alternateMatrix");
    QTest::addColumn<bool>("fault");

    // A row passes with exactly one link. Child 0 means no submatrix, and a negative child is
    // treated as none, so it passes only beside an alternatives matrix.
    QTest::newRow("alternatives matrix only") << qint64(0) << qint64(-3) << false;
    QTest::newRow("submatrix only") << qint64(5) << qint64(0) << false;
    QTest::newRow("both") << qint64(5) << qint64(-3) << true;
    QTest::newRow("neither") << qint64(0) << qint64(0) << true;
    QTest::newRow("negative child, alternatives matrix") << qint64(-1) << qint64(-3) << false;
    QTest::newRow("negative child only") << qint64(-1) << qint64(0) << true;
}

void TestIntegrityChecks::rowLinks()
{
    QFETCH(qint64, child);
    QFETCH(qint64, alternateMatrix);
    QFETCH(bool, fault);
    ZIVItem item;
    item.child = child;
    item.alternateMatrix = alternateMatrix;
    QCOMPARE(item.integrityTest(), fault);
    const QStringList expected{QStringLiteral("Child and alternatives matrices defined incorrectly.")};
    QCOMPARE(logLines(), fault ? expected : QStringList());

    // The matrix check meets the row before any grid cell of it.
    ConsoleUtilities::setConsoleText(QString());
    // pairMatrix(0.0, 5.0) carries a grid fault. A faulty row put at row 0 logs only its own line,
    // so rows are checked before the grid and the check stops there. A sound row lets the grid
    // fault through.
    const auto matrix = pairMatrix(0.0, 5.0);
    *matrix->getItem(0) = item;
    QVERIFY(matrix->integrityTests());
    QCOMPARE(logLines(),
             fault ? expected : QStringList{QStringLiteral("Zero grid value does not match inverse entry.")});
}

void TestIntegrityChecks::alternativesMatrixFailsAtFirstRow()
{
    const auto doc = XmlFixture::smallDocument();
    // Rows of an alternatives matrix link nothing, so the matrix check fails at row 0. A matrix
    // with no rows passes and logs nothing.
    QVERIFY(doc->getMatrix(-3)->integrityTests());
    QCOMPARE(logLines(), QStringList{QStringLiteral("Child and alternatives matrices defined incorrectly.")});

    ConsoleUtilities::setConsoleText(QString());
    const ZIVMatrix empty(doc.get(), -20, 0, 0, QString());
    QVERIFY(!empty.integrityTests());
    QCOMPARE(logLines(), QStringList());
}

void TestIntegrityChecks::documentDump()
{
    const auto doc = XmlFixture::smallDocument();
    // The dump is a 39-dash rule, a heading and a blank line, then the matrix ids -7, -3 and 0 and
    // a closing blank line.
    doc->debug();
    const QString rule(39, QLatin1Char('-'));
    QCOMPARE(logLines(), (QStringList{rule, QStringLiteral("Document Data"), rule, QString(), QStringLiteral("-7"),
                                      QStringLiteral("-3"), QStringLiteral("0"), QString()}));
}

void TestIntegrityChecks::matrixDump()
{
    const auto doc = XmlFixture::smallDocument();
    const ZIVMatrixPtr main = doc->getMatrix(0);
    // The fixture starts dirty and the dump clears the flag. The grid shows 3 and its reciprocal
    // as .333, and the priorities .750 and .250 follow from that judgement. Each row lists its
    // alternatives matrix id with its name.
    QVERIFY(main->isDirty());
    main->debug();
    QVERIFY(!main->isDirty());
    const QString rule(39, QLatin1Char('-'));
    QCOMPARE(logLines(), (QStringList{
                             rule,
                             QStringLiteral("Matrix ID = 0 \"Main\""),
                             rule,
                             QString(),
                             QStringLiteral("Parent ID = -1"),
                             QStringLiteral("Parent Index = -1"),
                             QStringLiteral("Parent Average = 1"),
                             QString(),
                             QStringLiteral("Grid values:"),
                             QString(),
                             QStringLiteral("Row 00: -1.000  3.000  "),
                             QStringLiteral("Row 01: .333  -1.000  "),
                             QString(),
                             rule,
                             QString(),
                             QStringLiteral("Priority values:"),
                             QString(),
                             QStringLiteral("Row 00: .750  "),
                             QStringLiteral("Row 01: .250  "),
                             QString(),
                             rule,
                             QString(),
                             QStringLiteral("Children IDs and names."),
                             QString(),
                             QStringLiteral("Row 00: -3  \"Price\""),
                             QStringLiteral("Row 01: -7  \"Speed\""),
                             QString(),
                         }));
}

void TestIntegrityChecks::matrixDumpWithoutRows()
{
    auto doc = ModelFixture::sampleDocument();
    // The matrix is not added to the document and has no rows. Each section keeps its heading and
    // prints one blank line where rows would be. The parent average is printed in full as 0.125,
    // not with three decimals.
    ZIVMatrix matrix(doc.get(), 4, 2, 1, QStringLiteral("Parts"));
    matrix.setParentAverage(0.125);
    matrix.debug();
    const QString rule(39, QLatin1Char('-'));
    QCOMPARE(logLines(), (QStringList{rule, QStringLiteral("Matrix ID = 4 \"Parts\""), rule, QString(),
                                      QStringLiteral("Parent ID = 2"), QStringLiteral("Parent Index = 1"),
                                      QStringLiteral("Parent Average = 0.125"), QString(),
                                      QStringLiteral("Grid values:"), QString(), QString(), rule, QString(),
                                      QStringLiteral("Priority values:"), QString(), QString(), rule, QString(),
                                      QStringLiteral("Children IDs and names."), QString(), QString()}));

    // A row refined by a submatrix shows the submatrix's id.
    ConsoleUtilities::setConsoleText(QString());
    // Row 0 of the sample's main matrix is refined by a submatrix, so its line carries that
    // child's id.
    doc->getMatrix(0)->debug();
    QVERIFY(logLines().contains(QStringLiteral("Row 00: %1  \"Price\"").arg(doc->getMatrix(0)->getChild(0))));
}

void TestIntegrityChecks::dumpPatterns_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("decimals");

    // threeDecimals keeps three decimals and drops the leading zero below 1 in magnitude: -0.5
    // prints -.500, and 0.9996 rounds up to 1.000.
    QTest::newRow("half") << 0.5 << ".500";
    QTest::newRow("zero") << 0.0 << ".000";
    QTest::newRow("whole") << 3.0 << "3.000";
    QTest::newRow("diagonal") << -1.0 << "-1.000";
    QTest::newRow("negative fraction") << -0.5 << "-.500";
    QTest::newRow("third") << 1.0 / 3.0 << ".333";
    QTest::newRow("rounds up to one") << 0.9996 << "1.000";
    QTest::newRow("larger") << 12.3456 << "12.346";
}

void TestIntegrityChecks::dumpPatterns()
{
    QFETCH(double, value);
    QFETCH(QString, decimals);
    QCOMPARE(DocumentText::threeDecimals(value), decimals);
}

void TestIntegrityChecks::dumpRowNumbers_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("digits");

    // twoDigits pads to two digits and leaves longer numbers whole: 7 gives 07, and 123 stays 123.
    QTest::newRow("zero") << qint64(0) << "00";
    QTest::newRow("one digit") << qint64(7) << "07";
    QTest::newRow("two digits") << qint64(12) << "12";
    QTest::newRow("three digits") << qint64(123) << "123";
}

void TestIntegrityChecks::dumpRowNumbers()
{
    QFETCH(qint64, value);
    QFETCH(QString, digits);
    QCOMPARE(DocumentText::twoDigits(value), digits);
}

// QTEST_APPLESS_MAIN builds no application object, so these checks and dumps run without one.
QTEST_APPLESS_MAIN(TestIntegrityChecks)
#include "tst_integritychecks.moc"
