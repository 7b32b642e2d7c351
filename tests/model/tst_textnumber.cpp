/*
 * Table-driven checks of TextNumber's text-to-number reading. They cover which leading part of the
 * text is read, which spellings give 0, and how values out of range clamp. toInt64 is also checked
 * to report overflow through its flag.
 */
#include "textnumber.h"

#include <QtTest>

#include <limits>

class TestTextNumber : public QObject
{
    Q_OBJECT

private slots:
    void toDouble_data();
    void toDouble();
    void toInt64_data();
    void toInt64();
};

void TestTextNumber::toDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Empty text and words with no leading number give 0.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("word") << "abc" << 0.0;
    QTest::newRow("whole") << "9" << 9.0;
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("reciprocal marker") << "-2" << -2.0;
    QTest::newRow("fraction") << "0.58" << 0.58;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("plus sign") << "+3" << 3.0;
    QTest::newRow("leading blanks") << "  12" << 12.0;
    // Only the leading number is read and the rest is ignored, so a dangling e with no digits
    // still leaves 7.
    QTest::newRow("trailing text") << "12abc" << 12.0;
    QTest::newRow("exponent") << "1.5e3" << 1500.0;
    QTest::newRow("bare e") << "7e" << 7.0;
    // inf, nan and hex spellings are not accepted and give 0.
    QTest::newRow("no inf") << "inf" << 0.0;
    QTest::newRow("no nan") << "nan" << 0.0;
    QTest::newRow("no hex") << "0x10" << 0.0;
    // Only a point marks the fraction, so reading stops at the comma.
    QTest::newRow("comma is not a point") << "1,5" << 1.0;
    // A value too large clamps to the largest finite double, and one too small gives 0.
    QTest::newRow("huge") << "1e999" << std::numeric_limits<double>::max();
    QTest::newRow("tiny") << "1e-999" << 0.0;
}

void TestTextNumber::toDouble()
{
    QFETCH(QString, text);
    QTEST(TextNumber::toDouble(text), "expected");
}

void TestTextNumber::toInt64_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("overflow");
    QTest::newRow("empty") << "" << qint64(0) << false;
    QTest::newRow("id") << "42" << qint64(42) << false;
    // Fractions are dropped toward zero for both signs.
    QTest::newRow("fraction dropped") << "3.9" << qint64(3) << false;
    QTest::newRow("negative fraction toward zero") << "-3.9" << qint64(-3) << false;
    // 2^53 + 1 is expected exactly, which a pass through double alone could not keep.
    QTest::newRow("beyond 2^53 exact") << "9007199254740993" << qint64(9007199254740993LL) << false;
    QTest::newRow("max") << "9223372036854775807" << std::numeric_limits<qint64>::max() << false;
    QTest::newRow("min") << "-9223372036854775808" << std::numeric_limits<qint64>::min() << false;
    // Past either end the result clamps to that end and overflow is set, also when an exponent
    // carries it there.
    QTest::newRow("one past max") << "9223372036854775808" << std::numeric_limits<qint64>::max() << true;
    QTest::newRow("far past max") << "99999999999999999999999" << std::numeric_limits<qint64>::max() << true;
    QTest::newRow("far below min") << "-99999999999999999999999" << std::numeric_limits<qint64>::min() << true;
    QTest::newRow("exponent") << "2e3" << qint64(2000) << false;
    QTest::newRow("huge exponent") << "1e300" << std::numeric_limits<qint64>::max() << true;
}

void TestTextNumber::toInt64()
{
    QFETCH(QString, text);
    // The flag starts true, so an expected false shows that toInt64 cleared it.
    bool overflow = true;
    QTEST(TextNumber::toInt64(text, &overflow), "expected");
    QTEST(overflow, "overflow");
}

QTEST_APPLESS_MAIN(TestTextNumber)
#include "tst_textnumber.moc"
