#include "wholefile.h"

#include "fulldisk.h"
#include "nonrootuser.h"
#include "testfiles.h"

#include <QIODevice>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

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
    void writesInPlace_data();
    void writesInPlace();
    void closedFolderKeepsTheOldFile_data();
    void closedFolderKeepsTheOldFile();
    void refusingFolderKeepsTheOldFile_data();
    void refusingFolderKeepsTheOldFile();
};

namespace {

QByteArray contents(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// Which file the path names; a file put in its place by a rename is another.
ino_t fileNumber(const QString &path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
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
    // Whether the folder takes no new file, so that the file is written in
    // place by a user who is not root.
    QTest::addColumn<bool>("closedFolder");
    // Whether the file system can set room aside before it is written.
    QTest::addColumn<bool>("allocating");

    // Below the file device's 16 KB buffer every byte is written only when
    // the contents are complete.
    QTest::newRow("1 KB, no room") << qsizetype(1000) << qint64(0) << false << true;
    QTest::newRow("15 KB, no room") << qsizetype(15000) << qint64(0) << false << true;
    QTest::newRow("15 KB, 8 KB room") << qsizetype(15000) << qint64(8192) << false << true;
    QTest::newRow("17 KB, no room") << qsizetype(17000) << qint64(0) << false << true;
    QTest::newRow("17 KB, 8 KB room") << qsizetype(17000) << qint64(8192) << false << true;
    QTest::newRow("200 KB, 64 KB room") << qsizetype(200000) << qint64(65536) << false << true;
    // In place, the room goes to the part beyond the old file's length.
    QTest::newRow("closed folder, 15 KB, no room") << qsizetype(15000) << qint64(0) << true << true;
    QTest::newRow("closed folder, 15 KB, 8 KB room") << qsizetype(15000) << qint64(8192) << true << true;
    QTest::newRow("closed folder, 200 KB, 64 KB room") << qsizetype(200000) << qint64(65536) << true << true;
    // Where no room can be set aside, the part beyond the old length is
    // written first, and taken back when the disk refuses some of it.
    QTest::newRow("closed folder, no allocation, 15 KB, no room")
        << qsizetype(15000) << qint64(0) << true << false;
    QTest::newRow("closed folder, no allocation, 15 KB, 8 KB room")
        << qsizetype(15000) << qint64(8192) << true << false;
}

void TestWholeFile::fullDiskKeepsTheOldFile()
{
    QFETCH(qsizetype, size);
    QFETCH(qint64, room);
    QFETCH(bool, closedFolder);
    QFETCH(bool, allocating);
    FullDisk disk(allocating ? FullDisk::FileSystem::Allocating : FullDisk::FileSystem::WritingOnly);
    QVERIFY(disk.isValid());
    const QString file = disk.filePath(QStringLiteral("plan.brvd"));
    const QByteArray old = QByteArray("the old file, which must survive ").repeated(100);
    QVERIFY(TestFiles::writeFile(file, old));
    NonRootUser user;
    if (closedFolder) {
        if (!user.unavailable().isEmpty())
            QSKIP(qPrintable(user.unavailable()));
        QVERIFY(user.give(file, 0644));
        QVERIFY(user.give(disk.path(), 0555));
    }
    QVERIFY(disk.fill(room));

    QString error;
    bool written = false;
    {
        std::optional<NonRootUser::AsUser> asUser;
        if (closedFolder)
            asUser.emplace(user);
        written = WholeFile::write(file, contents(size), &error);
    }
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

void TestWholeFile::writesInPlace_data()
{
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    // Whether the file is reached through a link in a folder that takes new files.
    QTest::addColumn<bool>("throughLink");
    // Whether the disk has no room left.
    QTest::addColumn<bool>("fullDisk");

    const QByteArray old = QByteArray("the old file\n").repeated(300);
    QTest::newRow("longer contents") << old << contents(20000) << 0644 << 0555 << false << false;
    QTest::newRow("shorter contents") << old << QByteArray("short") << 0644 << 0555 << false << false;
    QTest::newRow("nothing to write") << old << QByteArray() << 0644 << 0555 << false << false;
    QTest::newRow("file of mode 600") << old << contents(5000) << 0600 << 0555 << false << false;
    QTest::newRow("through a link") << old << contents(20000) << 0644 << 0555 << true << false;
    QTest::newRow("shorter contents, full disk") << old << QByteArray("short") << 0644 << 0555 << false << true;
    QTest::newRow("folder that takes new files") << old << contents(20000) << 0644 << 0755 << false << false;
}

// A folder that takes no new file: the file is overwritten where it is, keeps
// its mode, and ends at its new length. A folder that takes new files still
// gets a new file in the old one's place.
void TestWholeFile::writesInPlace()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, bytes);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(bool, throughLink);
    QFETCH(bool, fullDisk);
    FullDisk disk;
    QVERIFY(disk.isValid());
    if (fullDisk && !disk.isRealFileSystem())
        QSKIP("only a file system of its own can be full while old bytes are overwritten");
    QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("folder")));
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString file = folder + QStringLiteral("/plan.brvd");
    QVERIFY(TestFiles::writeFile(file, old));
    const QString link = disk.filePath(QStringLiteral("link.brvd"));
    if (throughLink)
        QVERIFY(QFile::link(file, link));
    NonRootUser user;
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    QVERIFY(user.give(disk.path(), 0755));
    QVERIFY(user.give(file, fileMode));
    QVERIFY(user.give(folder, folderMode));
    const QFile::Permissions mode = QFile::permissions(file);
    const ino_t number = fileNumber(file);
    if (fullDisk)
        QVERIFY(disk.fill(0));

    QString error = QStringLiteral("unchanged");
    bool written = false;
    {
        const NonRootUser::AsUser asUser(user);
        written = WholeFile::write(throughLink ? link : file, bytes, &error);
    }
    disk.empty();

    QVERIFY(written);
    QCOMPARE(error, QStringLiteral("unchanged"));
    QCOMPARE(TestFiles::fileBytes(file), bytes);
    QCOMPARE(QFile::permissions(file), mode);
    QCOMPARE(fileNumber(file) == number, folderMode == 0555);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("plan.brvd")});
    if (throughLink)
        QCOMPARE(QFileInfo(link).symLinkTarget(), file);
}

void TestWholeFile::closedFolderKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("writerFails");

    const QString name = QStringLiteral("plan.brvd");
    QTest::newRow("file that cannot be written") << name << 0444 << false;
    QTest::newRow("failing writer") << name << 0644 << true;
    // At 250 bytes the name fits a folder, but not with the suffix of a
    // temporary file: the folder would refuse a new file beside it even if
    // it took new files.
    QTest::newRow("name too long for a temporary file")
        << QString(245, QLatin1Char('p')) + QStringLiteral(".brvd") << 0644 << false;
}

// In a folder that takes no new file, a file that cannot be written, a
// writer that fails, or a name the folder refuses for its length as well,
// leaves the old file as it was; the writer runs only once the file is known
// to take its contents.
void TestWholeFile::closedFolderKeepsTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(int, fileMode);
    QFETCH(bool, writerFails);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(name);
    const QByteArray old("the old file");
    QVERIFY(TestFiles::writeFile(file, old));
    NonRootUser user;
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    QVERIFY(user.give(file, fileMode));
    QVERIFY(user.give(dir.path(), 0555));

    QString error = QStringLiteral("unchanged");
    int calls = 0;
    bool written = false;
    {
        const NonRootUser::AsUser asUser(user);
        written = WholeFile::write(
            file,
            [&calls, writerFails](QIODevice &device) {
                ++calls;
                device.write(contents(40000));
                return !writerFails;
            },
            &error);
    }

    QVERIFY(!written);
    QCOMPARE(calls, writerFails ? 1 : 0);
    QCOMPARE(error.isEmpty(), writerFails);
    QCOMPARE(TestFiles::fileBytes(file), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
}

void TestWholeFile::refusingFolderKeepsTheOldFile_data()
{
    QTest::addColumn<qsizetype>("size");
    // Whether the folder is on a read-only mount, the file on a writable one
    // of its own, or the disk has room for bytes but none for another file.
    QTest::addColumn<bool>("readOnly");

    for (const bool readOnly : {false, true}) {
        const char *refusal = readOnly ? "read-only folder" : "no room for a file";
        QTest::addRow("%s, 1 KB", refusal) << qsizetype(1000) << readOnly;
        QTest::addRow("%s, 15 KB", refusal) << qsizetype(15000) << readOnly;
        QTest::addRow("%s, 17 KB", refusal) << qsizetype(17000) << readOnly;
        QTest::addRow("%s, 200 KB", refusal) << qsizetype(200000) << readOnly;
    }
}

// A folder that refuses a new file for another reason than permission, while
// the file itself can be written: the file is not overwritten in place, since
// what refused the new file could as well stop the overwrite part way; the
// write fails and keeps the old file.
void TestWholeFile::refusingFolderKeepsTheOldFile()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, readOnly);
    FullDisk disk(FullDisk::FileSystem::FewFiles);
    QVERIFY(disk.isValid());
    if (!disk.isRealFileSystem())
        QSKIP("only a file system of its own can refuse new files while its files can be written");
    const QString file = disk.filePath(QStringLiteral("plan.brvd"));
    const QByteArray old = QByteArray("the old file, which must survive ").repeated(100);
    QVERIFY(TestFiles::writeFile(file, old));
    const ino_t number = fileNumber(file);
    QVERIFY(readOnly ? disk.makeReadOnlyExcept(file) : disk.useUpFiles());

    QString error;
    const bool written = WholeFile::write(file, contents(size), &error);
    disk.empty();

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestFiles::fileBytes(file), old);
    QCOMPARE(fileNumber(file), number);
    QCOMPARE(disk.entries(), QStringList{QStringLiteral("plan.brvd")});
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
