/*
 * Checks the CellText formatting functions. They turn a stored judgement and its mirror into text,
 * and format numbers with a fixed decimal point whatever the default locale. They map display mode
 * numbers to normal and percentage flags, and show priorities and consistency ratios of small
 * matrices built with the fixture. Most cases are data-driven, with edge values such as zero,
 * negatives, NaN, infinity and values beyond 64 bits.
 */
#include "celltext.h"
#include "errors.h"
#include "modelfixture.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

#include <limits>

class TestCellText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ZIVUtilities::initialize(); }
    void judgementFromStoredValue_data();
    void judgementFromStoredValue();
    void judgementReadsTheMirror();
    void judgementOutsideTheMatrixRaises();
    void numberFormat_data();
    void numberFormat();
    void displayModes_data();
    void displayModes();
    void prioritiesOfConsistentMatrix_data();
    void prioritiesOfConsistentMatrix();
    void consistencyRatio();
};

// Diagonal -1 and equal 1 read "1"; 7 with mirror 1/7 reads "7", and 1/7 with mirror 7 reads
// "1/7". Fractions truncate (3.9 reads "3", 0.25 with 4.7 reads "1/4"). Zero, other negatives,
// NaN, infinity, and an infinite mirror read empty.
void TestCellText::judgementFromStoredValue_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("mirror");
    QTest::addColumn<QString>("text");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("diagonal") << -1.0 << -1.0 << "1";
    QTest::newRow("no judgement") << 0.0 << 0.0 << "";
    QTest::newRow("equal") << 1.0 << 1.0 << "1";
    QTest::newRow("seven") << 7.0 << 1.0 / 7 << "7";
    QTest::newRow("one seventh") << 1.0 / 7 << 7.0 << "1/7";
    QTest::newRow("unread reciprocal") << -2.0 << 0.0 << "";
    QTest::newRow("other negative") << -5.0 << 0.0 << "";
    QTest::newRow("fraction truncated") << 3.9 << 0.0 << "3";
    QTest::newRow("mirror truncated") << 0.25 << 4.7 << "1/4";
    QTest::newRow("negative mirror") << 0.5 << -2.0 << "1/2";
    // 1e20 is past the qint64 range, yet the text is still the full integer.
    QTest::newRow("beyond 64 bits") << 1e20 << 0.0 << "100000000000000000000";
    QTest::newRow("not a number") << nan << 0.0 << "";
    QTest::newRow("infinite") << inf << 0.0 << "";
    QTest::newRow("reciprocal of infinite mirror") << 0.5 << inf << "";
}

void TestCellText::judgementFromStoredValue()
{
    QFETCH(double, value);
    QFETCH(double, mirror);
    QFETCH(QString, text);
    QCOMPARE(CellText::judgementText(value, mirror), text);
}

// Judgements set on opposite sides of the diagonal, (0,1)=5 and (2,0)=3, read as 1/5 at (1,0) and
// 1/3 at (0,2). The unset pair (1,2) and (2,1) stays empty.
void TestCellText::judgementReadsTheMirror()
{
    ZIVDocument doc;
    ZIVMatrix &main = *doc.getMatrix(0);
    for (const char *name : {"A", "B", "C"})
        ModelFixture::addRow(doc, main, QString::fromLatin1(name));
    main.setValue(0, 1, 5);
    main.setValue(2, 0, 3);
    const QStringList expected{"1", "5", "1/3", "1/5", "1", "", "3", "", "1"};
    QStringList texts;
    for (qint64 r = 0; r < 3; ++r)
        for (qint64 c = 0; c < 3; ++c)
            texts << CellText::judgementText(main, r, c);
    QCOMPARE(texts, expected);
}

void TestCellText::judgementOutsideTheMatrixRaises()
{
    ZIVDocument doc;
    ZIVMatrix &main = *doc.getMatrix(0);
    ModelFixture::addRow(doc, main, QStringLiteral("A"));
    // In a one-row matrix, column 1 is past the end and row -1 is below zero; both raise.
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, CellText::judgementText(main, 0, 1));
    QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, CellText::judgementText(main, -1, 0));
}

void TestCellText::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("percentage");
    QTest::addColumn<QString>("text");
    // Three decimals, or a percentage with one decimal. -1e-12 rounds to zero without a minus
    // sign; NaN and infinity give empty text.
    QTest::newRow("third") << 1.0 / 3 << false << "0.333";
    QTest::newRow("one") << 1.0 << false << "1.000";
    QTest::newRow("zero") << 0.0 << false << "0.000";
    QTest::newRow("rounds up") << 0.5715 << false << "0.572";
    QTest::newRow("tiny negative") << -1e-12 << false << "0.000";
    QTest::newRow("negative") << -0.25 << false << "-0.250";
    QTest::newRow("third percent") << 1.0 / 3 << true << "33.3%";
    QTest::newRow("one percent") << 1.0 << true << "100.0%";
    QTest::newRow("zero percent") << 0.0 << true << "0.0%";
    QTest::newRow("tiny negative percent") << -1e-12 << true << "0.0%";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << "";
    QTest::newRow("infinite percent") << std::numeric_limits<double>::infinity() << true << "";
}

void TestCellText::numberFormat()
{
    QFETCH(double, value);
    QFETCH(bool, percentage);
    QFETCH(QString, text);
    // The regional settings never change the decimal point.
    const QLocale kept;
    // German writes a decimal comma, so an expected point shows numberText ignores the default
    // locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString result = CellText::numberText(value, percentage);
    // Restored before the comparison, because a failing QCOMPARE returns from the function and
    // would leave German set for later tests.
    QLocale::setDefault(kept);
    QCOMPARE(result, text);
}

// Modes 0 and 1 are normal, 1 and 3 percentage; 2 is idealized; 4 and -1 give neither flag.
void TestCellText::displayModes_data()
{
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<bool>("percentage");
    QTest::newRow("Normal") << qint64(0) << true << false;
    QTest::newRow("Normal - %") << qint64(1) << true << true;
    QTest::newRow("Idealized") << qint64(2) << false << false;
    QTest::newRow("Idealized - %") << qint64(3) << false << true;
    QTest::newRow("past the last") << qint64(4) << false << false;
    QTest::newRow("negative") << qint64(-1) << false << false;
}

void TestCellText::displayModes()
{
    QFETCH(qint64, mode);
    QFETCH(bool, normal);
    QFETCH(bool, percentage);
    const CellText::NumericDisplay display = CellText::NumericDisplay::fromMode(mode);
    QCOMPARE(display.normal, normal);
    QCOMPARE(display.percentage, percentage);
}

// A:B:C weigh 4:2:1. Normal priorities are 4/7, 2/7 and 1/7 (0.571, 0.286, 0.143); idealized ones
// divide by the largest, giving 1, 0.5 and 0.25.
void TestCellText::prioritiesOfConsistentMatrix_data()
{
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Normal") << qint64(0) << QStringList{"0.571", "0.286", "0.143"};
    QTest::newRow("Normal - %") << qint64(1) << QStringList{"57.1%", "28.6%", "14.3%"};
    QTest::newRow("Idealized") << qint64(2) << QStringList{"1.000", "0.500", "0.250"};
    QTest::newRow("Idealized - %") << qint64(3) << QStringList{"100.0%", "50.0%", "25.0%"};
}

// A consistent matrix: A is twice B, B twice C, A four times C.
static void consistent(ZIVDocument &doc)
{
    ZIVMatrix &main = *doc.getMatrix(0);
    for (const char *name : {"A", "B", "C"})
        ModelFixture::addRow(doc, main, QString::fromLatin1(name));
    main.setValue(0, 1, 2);
    main.setValue(0, 2, 4);
    main.setValue(1, 2, 2);
    main.computeMatrix();
}

void TestCellText::prioritiesOfConsistentMatrix()
{
    QFETCH(qint64, mode);
    QFETCH(QStringList, texts);
    ZIVDocument doc;
    consistent(doc);
    QStringList shown;
    for (qint64 row = 0; row < 3; ++row)
        shown << CellText::priorityText(*doc.getMatrix(0), row, CellText::NumericDisplay::fromMode(mode));
    QCOMPARE(shown, texts);
}

void TestCellText::consistencyRatio()
{
    ZIVDocument doc;
    consistent(doc);
    ZIVMatrix &main = *doc.getMatrix(0);
    // A fully consistent matrix has ratio zero.
    QCOMPARE(CellText::consistencyRatioText(main), QStringLiteral("0.000"));
    // B nine times C but A only equal to C: far from consistent.
    main.setValue(1, 2, 9);
    main.setValue(0, 2, 1);
    main.computeMatrix();
    const QString text = CellText::consistencyRatioText(main);
    QVERIFY2(text.toDouble() > 0.1, qPrintable(text));
    // Exactly three digits after the point: for "0.123" the point is at index 1 and the length is
    // 1 + 4 = 5.
    QCOMPARE(text.size(), text.indexOf(QLatin1Char('.')) + 4);
}

QTEST_GUILESS_MAIN(TestCellText)
#include "tst_celltext.moc"
