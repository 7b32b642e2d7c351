#include "wholefile.h"

#include "fulldisk.h"
#include "testfiles.h"

#include <QIODevice>
#include <QTemporaryDir>
#include <QtTest>

// A write that fails part way must never put a cut-off file in place of the
// old one, whether the failing bytes are written while the contents are
// handed over (a large file) or only when the last buffered ones reach the
// disk (a small one).
class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheFile_data();
    void replacesTheFile();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void failingWriterKeepsTheOldFile();
    void unwritablePlaces_data();
    void unwritablePlaces();
};

namespace {

QByteArray contents(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

} // namespace

void TestWholeFile::replacesTheFile_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("longer old file") << QByteArray(5000, 'o') << QByteArray("short");
    QTest::newRow("no old file") << QByteArray() << contents(20000);
    QTest::newRow("nothing to write") << QByteArray("old") << QByteArray();
}

void TestWholeFile::replacesTheFile()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.brvd"));
    if (!old.isEmpty())
        QVERIFY(TestFiles::writeFile(file, old));
    QString error = QStringLiteral("unchanged");
    QVERIFY(WholeFile::write(file, bytes, &error));
    QCOMPARE(error, QStringLiteral("unchanged"));
    QCOMPARE(TestFiles::fileBytes(file), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("plan.brvd")});
}

void TestWholeFile::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qint64>("room");

    // Below the file device's 16 KB buffer every byte is written only when
    // the contents are complete.
    QTest::newRow("1 KB, no room") << qsizetype(1000) << qint64(0);
    QTest::newRow("15 KB, no room") << qsizetype(15000) << qint64(0);
    QTest::newRow("15 KB, 8 KB room") << qsizetype(15000) << qint64(8192);
    QTest::newRow("17 KB, no room") << qsizetype(17000) << qint64(0);
    QTest::newRow("17 KB, 8 KB room") << qsizetype(17000) << qint64(8192);
    QTest::newRow("200 KB, 64 KB room") << qsizetype(200000) << qint64(65536);
}

void TestWholeFile::fullDiskKeepsTheOldFile()
{
    QFETCH(qsizetype, size);
    QFETCH(qint64, room);
    FullDisk disk;
    QVERIFY(disk.isValid());
    const QString file = disk.filePath(QStringLiteral("plan.brvd"));
    const QByteArray old = QByteArray("the old file, which must survive ").repeated(100);
    QVERIFY(TestFiles::writeFile(file, old));
    QVERIFY(disk.fill(room));

    QString error;
    const bool written = WholeFile::write(file, contents(size), &error);
    disk.empty();

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestFiles::fileBytes(file), old);
    QCOMPARE(disk.entries(), QStringList{QStringLiteral("plan.brvd")});
}

// The writer's own failure discards what it wrote; the reason is its own to give.
void TestWholeFile::failingWriterKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(TestFiles::writeFile(file, "old"));
    QString error = QStringLiteral("unchanged");
    int calls = 0;
    const bool written = WholeFile::write(
        file,
        [&calls](QIODevice &device) {
            ++calls;
            device.write(contents(40000));
            return false;
        },
        &error);
    QVERIFY(!written);
    QCOMPARE(calls, 1);
    QCOMPARE(error, QString());
    QCOMPARE(TestFiles::fileBytes(file), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("report.pdf")});
}

void TestWholeFile::unwritablePlaces_data()
{
    QTest::addColumn<QString>("relativePath");

    QTest::newRow("missing folder") << QStringLiteral("missing/plan.brvd");
    QTest::newRow("folder in the file's place") << QStringLiteral("folder");
    QTest::newRow("no name") << QString();
}

void TestWholeFile::unwritablePlaces()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QString error;
    QVERIFY(!WholeFile::write(relativePath.isEmpty() ? QString() : dir.filePath(relativePath), "x", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("folder")});
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
