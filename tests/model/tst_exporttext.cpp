/*
 * Checks the text export: number formatting with and without percent, quoting of fields, the block
 * of each matrix with comma or tab separators, the global priorities block in both modes, and the
 * export of all matrices together. Two helpers fill documents whose priorities can be worked out
 * by hand, so the expected numbers are written out. Expected blocks are joined with the program's
 * own export line ending, so the tests don't depend on which ending that is.
 */
#include "celltext.h"
#include "exporttext.h"
#include "modelfixture.h"
#include "zivdocument.h"
#include "zivutilitiesexport.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

using namespace ModelFixture;

namespace {

// Joins with the export line ending, with none after the last line.
QString lines(const QStringList &list)
{
    return list.join(ZIVUtilities::exportLineEnding());
}

// Three rows whose names need quoting, judged consistently so the
// priorities are 5/7, 1/7, 1/7 and the consistency ratio 0.
void fillQuotedMatrix(ZIVDocument &doc)
{
    ZIVMatrix &main = *doc.getMatrix(0);
    addRow(doc, main, QStringLiteral("Cost \"net\""));
    addRow(doc, main, QStringLiteral("Speed, top"));
    addRow(doc, main, QStringLiteral("Tab\tand\nbreak"));
    // Row 0 is judged 5 over each other row, and rows 1 and 2 equal. The export below expects the
    // mirrored cells as .200.
    main.setValue(0, 1, 5);
    main.setValue(0, 2, 5);
    main.setValue(1, 2, 1);
}

// Alternatives A and B; Main: X (0.8) and Y (0.2), X's alternatives at
// (0.75, 0.25), Y's without judgements.
void fillSmallHierarchy(ZIVDocument &doc)
{
    // Distributive global priorities: A = 0.8 * 0.75 + 0.2 * 0.5 = 0.7, and B = 0.8 * 0.25 + 0.2 *
    // 0.5 = 0.3. The unjudged matrix of Y splits 0.5 and 0.5.
    doc.alternatives = {QStringLiteral("A"), QStringLiteral("B")};
    ZIVMatrix &main = *doc.getMatrix(0);
    addRow(doc, main, QStringLiteral("X"));
    addRow(doc, main, QStringLiteral("Y"));
    main.setValue(0, 1, 4);
    // addAlternativeMatrix returns the new matrix, so X's judgement of A over B is set in one
    // step. Y's matrix stays at its defaults.
    doc.addAlternativeMatrix(main, 0)->setValue(0, 1, 3);
    doc.addAlternativeMatrix(main, 1);
}

} // namespace

class TestExportText : public QObject
{
    Q_OBJECT

private slots:
    // Runs before any formatting.
    void initTestCase() { ZIVUtilities::initialize(); }
    void formatNumber_data();
    void formatNumber();
    void numbersIgnoreTheLocale();
    void formatExport_data();
    void formatExport();
    void matrixBlock_data();
    void matrixBlock();
    void emptyCellsAndPendingReciprocals();
    void matrixWithoutRows();
    void globalBlockWithoutAlternatives();
    void globalBlockFollowsTheMode();
    void allMatrices();
};

void TestExportText::formatNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one") << 1.0 << false << "\"1.000\"";
    QTest::newRow("zero") << 0.0 << false << "\".000\"";
    QTest::newRow("fifth") << 0.2 << false << "\".200\"";
    QTest::newRow("third") << 1.0 / 3.0 << false << "\".333\"";
    QTest::newRow("nine") << 9.0 << false << "\"9.000\"";
    QTest::newRow("rounds up into the units") << 0.9996 << false << "\"1.000\"";
    QTest::newRow("negative") << -0.5 << false << "\"-.500\"";
    QTest::newRow("negative rounding to zero") << -0.0001 << false << "\".000\"";
    QTest::newRow("percent") << 0.525 << true << "\"52.5%\"";
    QTest::newRow("percent below one") << 0.004 << true << "\".4%\"";
    QTest::newRow("percent whole") << 1.0 << true << "\"100.0%\"";
    QTest::newRow("percent zero") << 0.0 << true << "\".0%\"";
}

void TestExportText::formatNumber()
{
    QFETCH(double, value);
    QFETCH(bool, percent);
    QFETCH(QString, expected);
    QCOMPARE(ZIVUtilities::formatNumber(value, percent), expected);
}

void TestExportText::numbersIgnoreTheLocale()
{
    const QLocale before;
    // German uses a comma for the decimal point and a dot for grouping, so any use of the default
    // locale would show in the text.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = ZIVUtilities::formatNumber(1234.5, false);
    const QString percent = ZIVUtilities::formatNumber(0.125, true);
    // Restored before the comparisons, because a failed QCOMPARE returns at once and would leave
    // the German default for later tests.
    QLocale::setDefault(before);
    QCOMPARE(text, QStringLiteral("\"1234.500\""));
    QCOMPARE(percent, QStringLiteral("\"12.5%\""));
}

void TestExportText::formatExport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Every field is wrapped in quotes and inner quotes are doubled. A comma, tab or line break
    // inside stays as it is.
    QTest::newRow("plain") << "Price" << "\"Price\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("quote") << "a \"b\" c" << "\"a \"\"b\"\" c\"";
    QTest::newRow("only a quote") << "\"" << "\"\"\"\"";
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    QTest::newRow("tab") << "a\tb" << "\"a\tb\"";
    QTest::newRow("line break") << "a\r\nb" << "\"a\r\nb\"";
    QTest::newRow("accents") << "Qualität" << "\"Qualität\"";
}

void TestExportText::formatExport()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ZIVUtilities::formatExport(text), expected);
}

void TestExportText::matrixBlock_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("CSV") << ",";
    QTest::newRow("TAB") << "\t";
}

void TestExportText::matrixBlock()
{
    QFETCH(QString, separator);
    ZIVDocument doc;
    fillQuotedMatrix(doc);
    const QString a = QStringLiteral("\"Cost \"\"net\"\"\"");
    const QString b = QStringLiteral("\"Speed, top\"");
    const QString c = QStringLiteral("\"Tab\tand\nbreak\"");
    // The header opens with an empty corner field. Priority cells keep the zero before the point
    // (0.714), while judgement cells drop it (.200).
    const QStringList fields[] = {
        {QStringLiteral("\"Matrix: Main\"")},
        {QString(), a, b, c, QStringLiteral("\"Priority\"")},
        {a, QStringLiteral("\"1.000\""), QStringLiteral("\"5.000\""), QStringLiteral("\"5.000\""),
         QStringLiteral("\"0.714\"")},
        {b, QStringLiteral("\".200\""), QStringLiteral("\"1.000\""), QStringLiteral("\"1.000\""),
         QStringLiteral("\"0.143\"")},
        {c, QStringLiteral("\".200\""), QStringLiteral("\"1.000\""), QStringLiteral("\"1.000\""),
         QStringLiteral("\"0.143\"")},
        {QStringLiteral("\"Consistency Ratio:\""), QStringLiteral("\"0.000\"")},
    };
    QStringList expected;
    for (const QStringList &line : fields)
        expected << line.join(separator);

    ZIVMatrix &main = *doc.getMatrix(0);
    // The matrix is still dirty after filling, and the export is expected to show the computed
    // priorities all the same.
    QVERIFY(main.isDirty());
    QCOMPARE(main.getExportData(separator), lines(expected));
    // getExportRow leaves out the row name. The mid call drops b and the separator after it from
    // the expected line.
    QCOMPARE(main.getExportRow(1, separator), expected[3].mid(b.size() + separator.size()));
}

// A cell without a judgement is a number like any other; a reciprocal that
// reading left at -2 has no number at all.
void TestExportText::emptyCellsAndPendingReciprocals()
{
    ZIVDocument doc;
    ZIVMatrix &main = *doc.getMatrix(0);
    addRow(doc, main, QStringLiteral("P"));
    addRow(doc, main, QStringLiteral("Q"));
    // Writes -2 straight into the grid, without setValue, then marks the matrix dirty and
    // recomputes. Row 1's first cell must come out empty, while the unjudged cell (0, 1) shows
    // .000.
    main.getGrid().data(1, 0) = -2;
    main.makeDirty();
    main.computeMatrix();
    // The priorities are taken from the computed vector through CellText, so the test does not fix
    // their values.
    const QString p0 = ZIVUtilities::formatExport(CellText::numberText(main.getPriorityVector(0), false));
    const QString p1 = ZIVUtilities::formatExport(CellText::numberText(main.getPriorityVector(1), false));
    QCOMPARE(main.getExportRow(0, QStringLiteral(",")), QStringLiteral("\"1.000\",\".000\",") + p0);
    QCOMPARE(main.getExportRow(1, QStringLiteral(",")), QStringLiteral(",\"1.000\",") + p1);
}

// A fresh document's main matrix has no rows: the header holds only the corner and "Priority", and
// the ratio is 0.
void TestExportText::matrixWithoutRows()
{
    ZIVDocument doc;
    QCOMPARE(doc.getMatrix(0)->getExportData(QStringLiteral(",")),
             lines({"\"Matrix: Main\"", ",\"Priority\"", "\"Consistency Ratio:\",\"0.000\""}));
}

void TestExportText::globalBlockWithoutAlternatives()
{
    ZIVDocument doc;
    fillQuotedMatrix(doc);
    QCOMPARE(ExportText::globalPrioritiesBlock(doc, true, QStringLiteral("\t")),
             lines({"\"Global Priorities\"", "\"Alternatives\"\t\"Priority\""}));
}

void TestExportText::globalBlockFollowsTheMode()
{
    ZIVDocument doc;
    fillSmallHierarchy(doc);
    // Quotes in an alternative's name must be doubled in the global block too.
    doc.alternatives[1] = QStringLiteral("B \"2\"");
    QCOMPARE(ExportText::globalPrioritiesBlock(doc, true, QStringLiteral(",")),
             lines({"\"Global Priorities\"", "\"Alternatives\",\"Priority\"", "\"A\",\"0.700\"",
                    "\"B \"\"2\"\"\",\"0.300\""}));
    // With false, each global priority is divided by the largest: A is 0.7 / 0.7 = 1.000 and B is
    // 0.3 / 0.7, about 0.429.
    QCOMPARE(ExportText::globalPrioritiesBlock(doc, false, QStringLiteral(",")),
             lines({"\"Global Priorities\"", "\"Alternatives\",\"Priority\"", "\"A\",\"1.000\"",
                    "\"B \"\"2\"\"\",\"0.429\""}));
}

void TestExportText::allMatrices()
{
    ZIVDocument doc;
    fillSmallHierarchy(doc);
    const QString eol = ZIVUtilities::exportLineEnding();
    const QString global = lines({"\"Global Priorities\"", "\"Alternatives\",\"Priority\"", "\"A\",\"0.700\"",
                                  "\"B\",\"0.300\""});
    const QString yAlternatives =
        lines({"\"Matrix: Main : Y (Alternatives)\"", ",\"A\",\"B\",\"Priority\"", "\"A\",\"1.000\",\".000\",\"0.500\"",
               "\"B\",\".000\",\"1.000\",\"0.500\"", "\"Consistency Ratio:\",\"0.000\""});
    const QString xAlternatives =
        lines({"\"Matrix: Main : X (Alternatives)\"", ",\"A\",\"B\",\"Priority\"", "\"A\",\"1.000\",\"3.000\",\"0.750\"",
               "\"B\",\".333\",\"1.000\",\"0.250\"", "\"Consistency Ratio:\",\"0.000\""});
    const QString main = lines({"\"Matrix: Main\"", ",\"X\",\"Y\",\"Priority\"", "\"X\",\"1.000\",\"4.000\",\"0.800\"",
                                "\"Y\",\".250\",\"1.000\",\"0.200\"", "\"Consistency Ratio:\",\"0.000\""});
    // The blocks come in this order: global, Y's alternatives, X's alternatives, Main. Blocks are
    // separated by one empty line and followed by a single line ending.
    const QString expected = global + eol + eol + yAlternatives + eol + eol + xAlternatives + eol + eol + main + eol;
    QCOMPARE(ExportText::allMatrices(doc, true, QStringLiteral(",")), expected);
}

QTEST_GUILESS_MAIN(TestExportText)
#include "tst_exporttext.moc"
