/*
 * Checks RandomIndex lookups by row count against a ten-entry table and how its text is split into
 * entries. It also checks that ZIVUtilities::initialize leaves exactly two named tables, with
 * globalRI on the first, even when run twice. Each _data slot feeds its rows through QTest columns
 * into the slot of the same stem.
 */
#include "randomindex.h"
#include "zivutilitiesmodel.h"

#include <QtTest>

#include <limits>

class TestRandomIndex : public QObject
{
    Q_OBJECT

private slots:
    void randomIndexLookup_data();
    void randomIndexLookup();
    void randomIndexParsing_data();
    void randomIndexParsing();
    void initializeBuildsBothTables();
};

void TestRandomIndex::randomIndexLookup_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<double>("expected");
    QTest::newRow("1") << qint64(1) << 0.0;
    QTest::newRow("2") << qint64(2) << 0.0;
    QTest::newRow("3") << qint64(3) << 0.58;
    QTest::newRow("4") << qint64(4) << 0.90;
    // Counts past the ten entries, up to the largest qint64, are expected to give the last entry,
    // 1.51.
    QTest::newRow("10") << qint64(10) << 1.51;
    QTest::newRow("11") << qint64(11) << 1.51;
    QTest::newRow("50") << qint64(50) << 1.51;
    // Counts below one, down to the smallest qint64, are expected to give 0.0 rather than reach
    // before the table.
    QTest::newRow("0") << qint64(0) << 0.0;
    QTest::newRow("-5") << qint64(-5) << 0.0;
    QTest::newRow("smallest 64-bit") << std::numeric_limits<qint64>::min() << 0.0;
    QTest::newRow("largest 64-bit") << std::numeric_limits<qint64>::max() << 1.51;
}

void TestRandomIndex::randomIndexLookup()
{
    QFETCH(qint64, rows);
    // Ten entries split by carriage returns; entry k is the value for k rows, so 3 rows read 0.58
    // and 4 rows read 0.90.
    const RandomIndex table(QStringLiteral("Default"),
                            QStringLiteral("0.0\r0.0\r0.58\r0.90\r1.12\r1.24\r1.32\r1.41\r1.45\r1.51"));
    QTEST(table.getRI(rows), "expected");
}

void TestRandomIndex::randomIndexParsing_data()
{
    QTest::addColumn<QString>("values");
    QTest::newRow("carriage returns") << "1\r\r2";
    QTest::newRow("line feeds") << "1\n\n2";
    QTest::newRow("crlf") << "1\r\n\r\n2";
    QTest::newRow("blanks around") << "  1 \r \r 2  ";
}

void TestRandomIndex::randomIndexParsing()
{
    QFETCH(QString, values);
    const RandomIndex table(QStringLiteral("t"), values);
    // Each input must give three entries, 1, 0 and 2. The empty piece between breaks is kept as 0,
    // and a CRLF counts as one break, or 2 would land in fourth place.
    QCOMPARE(table.getRI(1), 1.0);
    QCOMPARE(table.getRI(2), 0.0);
    QCOMPARE(table.getRI(3), 2.0);
    // Four is past the three entries, so the last one is repeated.
    QCOMPARE(table.getRI(4), 2.0);
}

void TestRandomIndex::initializeBuildsBothTables()
{
    // A second start-up, as a test run or a restarted shell makes, builds
    // the same two tables, not four.
    ZIVUtilities::initialize();
    ZIVUtilities::initialize();
    QCOMPARE(ZIVUtilities::randomIndexList.size(), std::size_t(2));
    QCOMPARE(ZIVUtilities::randomIndexList[0]->name, QStringLiteral("Default"));
    QCOMPARE(ZIVUtilities::randomIndexList[1]->name, QStringLiteral("Alonso Lamata"));
    // globalRI must point at the first table, Default, whose third entry gives 0.58 for 3 rows.
    QCOMPARE(ZIVUtilities::globalRI, ZIVUtilities::randomIndexList[0]);
    QCOMPARE(ZIVUtilities::globalRI->getRI(3), 0.58);
}

QTEST_APPLESS_MAIN(TestRandomIndex)
#include "tst_randomindex.moc"
