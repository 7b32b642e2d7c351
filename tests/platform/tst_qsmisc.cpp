/*
 * Tests QSMisc's time stamp, current date and degree-to-radian conversion against fixed expected
 * values. getTimeStamp writes month/day/year with no leading zeros and, when asked, a 12-hour time
 * whose minutes and seconds are not zero-padded either; the default locale must not change this.
 * Each _data slot fills columns that its paired slot fetches by name.
 */
#include "qsmisc.h"

#include <QtTest>

class TestQSMisc : public QObject
{
    Q_OBJECT

private slots:
    void timeStamp_data();
    void timeStamp();
    void timeStampIgnoresLocale();
    void currentDateIsNow();
    void degToRad_data();
    void degToRad();
};

void TestQSMisc::timeStamp_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<bool>("withTime");
    QTest::addColumn<QString>("expected");

    const QDate newYear(2025, 1, 1);
    // Hour 0 shows as 12 AM and hour 12 as 12 PM; for example, 13:05:09 becomes "1:5:9 PM".
    QTest::newRow("midnight") << QDateTime(newYear, QTime(0, 0, 0)) << true << "1/1/2025 12:0:0 AM";
    QTest::newRow("date only") << QDateTime(newYear, QTime(0, 0, 0)) << false << "1/1/2025";
    // Without the time flag the time is dropped even when it is not midnight.
    QTest::newRow("date only ignores time") << QDateTime(newYear, QTime(17, 45, 3)) << false << "1/1/2025";
    QTest::newRow("after midnight") << QDateTime(newYear, QTime(0, 5, 9)) << true << "1/1/2025 12:5:9 AM";
    QTest::newRow("morning") << QDateTime(newYear, QTime(1, 2, 3)) << true << "1/1/2025 1:2:3 AM";
    QTest::newRow("before noon") << QDateTime(newYear, QTime(11, 59, 59)) << true << "1/1/2025 11:59:59 AM";
    QTest::newRow("noon") << QDateTime(newYear, QTime(12, 30, 5)) << true << "1/1/2025 12:30:5 PM";
    QTest::newRow("afternoon") << QDateTime(newYear, QTime(13, 5, 9)) << true << "1/1/2025 1:5:9 PM";
    QTest::newRow("last second") << QDateTime(newYear, QTime(23, 59, 59)) << true << "1/1/2025 11:59:59 PM";
    QTest::newRow("no leading zeros in date") << QDateTime(QDate(2024, 3, 7), QTime(9, 0, 0)) << true
                                               << "3/7/2024 9:0:0 AM";
    QTest::newRow("two-digit month and day") << QDateTime(QDate(1999, 12, 31), QTime(22, 10, 10)) << false
                                              << "12/31/1999";
}

void TestQSMisc::timeStamp()
{
    QFETCH(QDateTime, date);
    QFETCH(bool, withTime);
    QFETCH(QString, expected);
    QCOMPARE(QSMisc::getTimeStamp(date, withTime), expected);
}

// A user's locale must not turn the stamp into day/month or a 24-hour clock.
void TestQSMisc::timeStampIgnoresLocale()
{
    // The default is restored before the comparison, because a failing QCOMPARE returns at once
    // and would leave the German locale in place for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 15:04:05 on 7 March must come out as "3/7/2024 3:4:5 PM", not day first and not on a 24-hour
    // clock.
    const QString stamp = QSMisc::getTimeStamp(QDateTime(QDate(2024, 3, 7), QTime(15, 4, 5)), true);
    QLocale::setDefault(saved);
    QCOMPARE(stamp, QStringLiteral("3/7/2024 3:4:5 PM"));
}

void TestQSMisc::currentDateIsNow()
{
    // The result cannot be known exactly, so it is bracketed between two readings taken just
    // before and just after the call.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = QSMisc::getCurrentDate();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(before <= now && now <= after);
}

void TestQSMisc::degToRad_data()
{
    QTest::addColumn<double>("degrees");
    QTest::addColumn<double>("radians");

    QTest::newRow("zero") << 0.0 << 0.0;
    // QCOMPARE on doubles compares fuzzily, so a result that is off only by rounding in the last
    // bits still passes.
    QTest::newRow("right angle") << 90.0 << 1.5707963267948966;
    QTest::newRow("quarter turn back") << -90.0 << -1.5707963267948966;
    QTest::newRow("half turn") << 180.0 << 3.141592653589793;
}

void TestQSMisc::degToRad()
{
    QFETCH(double, degrees);
    QFETCH(double, radians);
    QCOMPARE(QSMisc::degToRad(degrees), radians);
}

QTEST_APPLESS_MAIN(TestQSMisc)
#include "tst_qsmisc.moc"
