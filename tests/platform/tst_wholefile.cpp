#include "wholefile.h"

#include "fulldisk.h"
#include "nonrootuser.h"
#include "testfiles.h"

#include <QIODevice>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cerrno>
#include <cstdarg>
#include <functional>
#include <optional>

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// A write that fails part way must never put a cut-off file in place of the
// old one, whether the failing bytes are written while the contents are
// handed over (a large file) or only when the last buffered ones reach the
// disk (a small one).
namespace {

// Whose folder a file is written in, and whose file.
enum class Place {
    // The test's own: the file is replaced by a new one.
    OwnFolder,
    // A folder that takes no new file from a user who is not root, holding
    // that user's own file, which is written in place.
    ClosedFolder,
    // A folder that takes every user's new files, holding another user's
    // file that every user may write: it is written in place by a user who
    // is not root, who may not set its times.
    SharedFolder,
};

// Writes the bytes to the file as the user: empty when the write succeeds and
// leaves the reason as it was, else what the write said.
QString writeAsUser(const NonRootUser &user, const QString &file, QByteArrayView bytes)
{
    const NonRootUser::AsUser asUser(user);
    const QString untouched = QStringLiteral("untouched");
    QString error = untouched;
    const bool written = WholeFile::write(file, bytes, &error);
    return written && error == untouched ? QString() : QStringLiteral("refused: ") + error;
}

} // namespace

// The calls that make a file and those that change its group, mode and
// attributes reach the system through the test program's own, which tell a
// watcher, when one is set, about every file made and every change as soon
// as the system has made it: a test can look at a file at each step of a
// write, from the moment it has a name, as another user could at that
// moment.
namespace {

using RightsWatcher = std::function<void(int fd, const char *step)>;

RightsWatcher &rightsWatcher()
{
    static RightsWatcher watcher;
    return watcher;
}

template<typename Function>
Function *systemCall(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

int changedRights(int fd, const char *step, int result)
{
    static thread_local bool watching = false;
    if (result == 0 && rightsWatcher() && !watching) {
        const int why = errno;
        watching = true;
        rightsWatcher()(fd, step);
        watching = false;
        errno = why;
    }
    return result;
}

// An open that may make the file (O_CREAT, O_TMPFILE) carries a mode.
mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) == O_CREAT || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

// A file is there for others to open from the moment an open makes it,
// before any later call can narrow its rights.
int opened(int fd, int flags)
{
    if (fd >= 0 && (flags & O_CREAT))
        changedRights(fd, "open", 0);
    return fd;
}

} // namespace

// The opens are named by their symbols: the headers may take open for
// open64, as where files have 64-bit offsets.
extern "C" int watchedOpen(const char *path, int flags, ...) __asm__("open");
extern "C" int watchedOpen64(const char *path, int flags, ...) __asm__("open64");
extern "C" int watchedOpenAt(int folder, const char *path, int flags, ...) __asm__("openat");
extern "C" int watchedOpenAt64(int folder, const char *path, int flags, ...) __asm__("openat64");

extern "C" int watchedOpen(const char *path, int flags, ...)
{
    static const auto system = systemCall<int(const char *, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(system(path, flags, mode), flags);
}

extern "C" int watchedOpen64(const char *path, int flags, ...)
{
    static const auto system = systemCall<int(const char *, int, ...)>("open64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(system(path, flags, mode), flags);
}

extern "C" int watchedOpenAt(int folder, const char *path, int flags, ...)
{
    static const auto system = systemCall<int(int, const char *, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(system(folder, path, flags, mode), flags);
}

extern "C" int watchedOpenAt64(int folder, const char *path, int flags, ...)
{
    static const auto system = systemCall<int(int, const char *, int, ...)>("openat64");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return opened(system(folder, path, flags, mode), flags);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept
{
    static const auto system = systemCall<int(int, uid_t, gid_t)>("fchown");
    return changedRights(fd, "fchown", system(fd, owner, group));
}

extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    static const auto system = systemCall<int(int, mode_t)>("fchmod");
    return changedRights(fd, "fchmod", system(fd, mode));
}

extern "C" int fsetxattr(int fd, const char *name, const void *value, size_t size, int flags) noexcept
{
    static const auto system = systemCall<int(int, const char *, const void *, size_t, int)>("fsetxattr");
    return changedRights(fd, "fsetxattr", system(fd, name, value, size, flags));
}

extern "C" int fremovexattr(int fd, const char *name) noexcept
{
    static const auto system = systemCall<int(int, const char *)>("fremovexattr");
    return changedRights(fd, "fremovexattr", system(fd, name));
}

// The access list of a file that lets one user read it.
enum class FileList {
    None,
    // The list shuts out the file's group, whose rights in the mode are the
    // list's mask.
    ShutsOutGroup,
    // The list lets the file's group read it.
    LetsGroupRead,
};

Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(FileList)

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
    void keepsWhatTheFileIs_data();
    void keepsWhatTheFileIs();
    void savesUnderLongNames_data();
    void savesUnderLongNames();
    void refusesAFileTheUserMayNotWrite_data();
    void refusesAFileTheUserMayNotWrite();
    void keepsAccessListAndAttributes_data();
    void keepsAccessListAndAttributes();
    void savesAMountedFile_data();
    void savesAMountedFile();
    void savesWithNoRoomForFiles_data();
    void savesWithNoRoomForFiles();
    void newFileNeverGrantsMore_data();
    void newFileNeverGrantsMore();
    void fileWithNoOldOneIsMadeAsAnyNewFile_data();
    void fileWithNoOldOneIsMadeAsAnyNewFile();
};

namespace {

QByteArray contents(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// What the path names besides its bytes: which file (a file put in its place
// by a rename is another), whose, under how many names, its mode, length and
// times; all zero where there is none.
struct stat statusOf(const QString &path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return status;
}

qint64 modified(const struct stat &status)
{
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// Sets the file's times back to a moment long past, so that any change to
// them shows, however soon it comes.
bool backdate(const QString &path)
{
    const timespec past[] = {{978307200, 0}, {978307200, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0) == 0;
}

qint64 accessed(const struct stat &status)
{
    return qint64(status.st_atim.tv_sec) * 1000000000 + status.st_atim.tv_nsec;
}

qint64 changed(const struct stat &status)
{
    return qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
}

// Sets the file's inode flags (FS_IMMUTABLE_FL and the like, as chattr
// does); false, with errno saying why, where they cannot be set.
bool setFlags(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    const int why = errno;
    ::close(fd);
    errno = why;
    return set;
}

// The names of the file's extended attributes, sorted.
QList<QByteArray> attributeNames(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray list(65536, Qt::Uninitialized);
    const ssize_t size = ::listxattr(name.constData(), list.data(), size_t(list.size()));
    QList<QByteArray> names = list.left(qMax<ssize_t>(size, 0)).split('\0');
    names.removeAll(QByteArray());
    std::sort(names.begin(), names.end());
    return names;
}

// The value of the file's extended attribute; "<none>" where it has none.
QByteArray attribute(const QString &path, const char *name)
{
    QByteArray value(65536, Qt::Uninitialized);
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()));
    return size < 0 ? QByteArray("<none>") : value.left(size);
}

bool setAttribute(const QString &path, const char *name, QByteArrayView value)
{
    return ::setxattr(QFile::encodeName(path).constData(), name, value.data(), size_t(value.size()), 0) == 0;
}

// A POSIX access list as the kernel takes it in system.posix_acl_access (or
// _default): the owner's rights, a named user's, the group's, the mask and
// everyone else's, each in octal as in a mode.
QByteArray accessList(unsigned namedUser, int owner, int named, int group, int mask, int others)
{
    const auto entry = [](quint16 tag, int rights, quint32 id) {
        QByteArray bytes(8, Qt::Uninitialized);
        qToLittleEndian<quint16>(tag, bytes.data());
        qToLittleEndian<quint16>(quint16(rights), bytes.data() + 2);
        qToLittleEndian<quint32>(id, bytes.data() + 4);
        return bytes;
    };
    constexpr quint32 NoId = 0xffffffff;
    QByteArray list(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(2, list.data());
    return list + entry(0x01, owner, NoId) + entry(0x02, named, namedUser) + entry(0x04, group, NoId)
           + entry(0x10, mask, NoId) + entry(0x20, others, NoId);
}

// A folder on the disk holding plan.brvd, the user's own (folder 755, file
// 640); answers the file's path, or nothing where they cannot be made.
QString usersFileInFolder(NonRootUser &user, const FullDisk &disk)
{
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString file = folder + QStringLiteral("/plan.brvd");
    const bool made = QDir(disk.path()).mkdir(QStringLiteral("folder")) && TestFiles::writeFile(file, "the old file")
                      && user.give(disk.path(), 0755) && user.give(folder, 0755) && user.give(file, 0640);
    return made ? file : QString();
}

// Whether the file opens with the flags for a user of the ids given (one
// who is not root), as the user switches to them.
bool opensAs(const NonRootUser &user, unsigned uid, unsigned gid, const QString &path, int flags)
{
    const NonRootUser::AsUser asUser(user, uid, gid);
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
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
    QTest::addColumn<Place>("place");
    // Whether the file system can set room aside before it is written.
    QTest::addColumn<bool>("allocating");

    // Below the file device's 16 KB buffer every byte is written only when
    // the contents are complete.
    QTest::newRow("1 KB, no room") << qsizetype(1000) << qint64(0) << Place::OwnFolder << true;
    QTest::newRow("15 KB, no room") << qsizetype(15000) << qint64(0) << Place::OwnFolder << true;
    QTest::newRow("15 KB, 8 KB room") << qsizetype(15000) << qint64(8192) << Place::OwnFolder << true;
    QTest::newRow("17 KB, no room") << qsizetype(17000) << qint64(0) << Place::OwnFolder << true;
    QTest::newRow("17 KB, 8 KB room") << qsizetype(17000) << qint64(8192) << Place::OwnFolder << true;
    QTest::newRow("200 KB, 64 KB room") << qsizetype(200000) << qint64(65536) << Place::OwnFolder << true;
    // In place, the room goes to the part beyond the old file's length.
    QTest::newRow("closed folder, 15 KB, no room") << qsizetype(15000) << qint64(0) << Place::ClosedFolder << true;
    QTest::newRow("closed folder, 15 KB, 8 KB room")
        << qsizetype(15000) << qint64(8192) << Place::ClosedFolder << true;
    QTest::newRow("closed folder, 200 KB, 64 KB room")
        << qsizetype(200000) << qint64(65536) << Place::ClosedFolder << true;
    QTest::newRow("shared folder, 15 KB, no room") << qsizetype(15000) << qint64(0) << Place::SharedFolder << true;
    QTest::newRow("shared folder, 200 KB, 64 KB room")
        << qsizetype(200000) << qint64(65536) << Place::SharedFolder << true;
    // Where no room can be set aside, the part beyond the old length is
    // written first, and taken back when the disk refuses some of it.
    QTest::newRow("closed folder, no allocation, 15 KB, no room")
        << qsizetype(15000) << qint64(0) << Place::ClosedFolder << false;
    QTest::newRow("closed folder, no allocation, 15 KB, 8 KB room")
        << qsizetype(15000) << qint64(8192) << Place::ClosedFolder << false;
}

void TestWholeFile::fullDiskKeepsTheOldFile()
{
    QFETCH(qsizetype, size);
    QFETCH(qint64, room);
    QFETCH(Place, place);
    QFETCH(bool, allocating);
    FullDisk disk(allocating ? FullDisk::FileSystem::Allocating : FullDisk::FileSystem::WritingOnly);
    QVERIFY(disk.isValid());
    // Where the file-size limit stands in for a full disk, the file system
    // under it may mark the file modified as it refuses the room, and only
    // the file's owner may set its times back.
    if (place == Place::SharedFolder && !disk.isRealFileSystem())
        QSKIP("only a file system of its own refuses room for another user's file before marking it modified");
    const QString file = disk.filePath(QStringLiteral("plan.brvd"));
    const QByteArray old = QByteArray("the old file, which must survive ").repeated(100);
    QVERIFY(TestFiles::writeFile(file, old));
    NonRootUser user;
    if (place != Place::OwnFolder && !user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    if (place == Place::ClosedFolder) {
        QVERIFY(user.give(file, 0644));
        QVERIFY(user.give(disk.path(), 0555));
    } else if (place == Place::SharedFolder) {
        if (!user.giveAway(file, 0, user.foreignGroup(), 0666) || !user.giveAway(disk.path(), 0, 0, 0777))
            QSKIP("only root can make a file of another user");
    }
    QVERIFY(backdate(file));
    const struct stat before = statusOf(file);
    QVERIFY(disk.fill(room));

    QString error;
    bool written = false;
    {
        std::optional<NonRootUser::AsUser> asUser;
        if (place != Place::OwnFolder)
            asUser.emplace(user);
        written = WholeFile::write(file, contents(size), &error);
    }
    disk.empty();

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestFiles::fileBytes(file), old);
    const struct stat after = statusOf(file);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(modified(after), modified(before));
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
    QTest::newRow("named pipe in the file's place") << QStringLiteral("pipe");
    QTest::newRow("no name") << QString();
}

// Neither a folder nor a pipe is replaced by a file.
void TestWholeFile::unwritablePlaces()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString error;
    QVERIFY(!WholeFile::write(relativePath.isEmpty() ? QString() : dir.filePath(relativePath), "x", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("folder"), QStringLiteral("pipe")}));
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    QVERIFY(S_ISFIFO(statusOf(pipe).st_mode));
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
    QTest::newRow("through a link, folder that takes new files")
        << old << contents(20000) << 0644 << 0755 << true << false;
}

// A folder that takes no new file: the file is overwritten where it is, keeps
// its mode, and ends at its new length. A folder that takes new files still
// gets a new file of the user's in the old one's place, with the old one's
// mode. A link stays a link to the file.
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
    const ino_t number = statusOf(file).st_ino;
    if (fullDisk)
        QVERIFY(disk.fill(0));

    const QString refusal = writeAsUser(user, throughLink ? link : file, bytes);
    disk.empty();

    QCOMPARE(refusal, QString());
    QCOMPARE(TestFiles::fileBytes(file), bytes);
    QCOMPARE(QFile::permissions(file), mode);
    QCOMPARE(statusOf(file).st_ino == number, folderMode == 0555);
    QCOMPARE(statusOf(file).st_uid, uid_t(user.uid()));
    QCOMPARE(statusOf(file).st_gid, gid_t(user.gid()));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("plan.brvd")});
    if (throughLink) {
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), file);
    }
}

void TestWholeFile::closedFolderKeepsTheOldFile_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("writerFails");

    QTest::newRow("file that cannot be written") << 0444 << false;
    QTest::newRow("failing writer") << 0644 << true;
}

// In a folder that takes no new file, a file that cannot be written or a
// writer that fails leaves the old file as it was; the writer runs only once
// the file is known to take its contents.
void TestWholeFile::closedFolderKeepsTheOldFile()
{
    QFETCH(int, fileMode);
    QFETCH(bool, writerFails);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = QStringLiteral("plan.brvd");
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
    QVERIFY(backdate(file));
    const struct stat before = statusOf(file);
    QVERIFY(readOnly ? disk.makeReadOnlyExcept(file) : disk.useUpFiles());

    QString error;
    const bool written = WholeFile::write(file, contents(size), &error);
    disk.empty();

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(TestFiles::fileBytes(file), old);
    const struct stat after = statusOf(file);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(modified(after), modified(before));
    QCOMPARE(disk.entries(), QStringList{QStringLiteral("plan.brvd")});
}

void TestWholeFile::keepsWhatTheFileIs_data()
{
    // Whether the file is the user's own, or root's.
    QTest::addColumn<bool>("usersFile");
    // Whether the file's group is the user's, or one the user is not in.
    QTest::addColumn<bool>("usersGroup");
    QTest::addColumn<int>("fileMode");
    // The folder is the user's own, or root's with the user's group.
    QTest::addColumn<bool>("usersFolder");
    QTest::addColumn<int>("folderMode");
    // Whether another name in the folder links to the file.
    QTest::addColumn<bool>("secondName");

    QTest::newRow("another user's file in a folder every user may write")
        << false << false << 0666 << false << 0777 << false;
    QTest::newRow("another user's file in a group's folder") << false << true << 0664 << false << 0775 << false;
    QTest::newRow("another user's file in a sticky folder") << false << false << 0666 << false << 01777 << false;
    QTest::newRow("own file of a group the user is not in") << true << false << 0664 << true << 0755 << false;
    QTest::newRow("two names, folder that takes new files") << true << true << 0644 << true << 0755 << true;
    QTest::newRow("two names, folder that takes no new file") << true << true << 0644 << true << 0555 << true;
}

// A file that a new one could not replace whole, for it is another user's,
// of a group the user cannot give, or known under another name, is written
// where it is: it keeps its owner, group, mode and names, and every name
// shows the new contents.
void TestWholeFile::keepsWhatTheFileIs()
{
    QFETCH(bool, usersFile);
    QFETCH(bool, usersGroup);
    QFETCH(int, fileMode);
    QFETCH(bool, usersFolder);
    QFETCH(int, folderMode);
    QFETCH(bool, secondName);
    if (::geteuid() != 0)
        QSKIP("only root can make the files of another user or group");
    FullDisk disk;
    QVERIFY(disk.isValid());
    NonRootUser user;
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("folder")));
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString file = folder + QStringLiteral("/plan.brvd");
    const QString other = folder + QStringLiteral("/copy of plan.brvd");
    QVERIFY(TestFiles::writeFile(file, "the old file"));
    if (secondName)
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
    QVERIFY(user.give(disk.path(), 0755));
    QVERIFY(user.giveAway(file, usersFile ? user.uid() : 0, usersGroup ? user.gid() : user.foreignGroup(), fileMode));
    QVERIFY(user.giveAway(folder, usersFolder ? user.uid() : 0, user.gid(), folderMode));
    const struct stat before = statusOf(file);
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QCOMPARE(writeAsUser(user, file, contents(20000)), QString());
    QCOMPARE(TestFiles::fileBytes(file), contents(20000));
    const struct stat after = statusOf(file);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_nlink, before.st_nlink);
    if (secondName)
        QCOMPARE(TestFiles::fileBytes(other), contents(20000));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), names);
}

void TestWholeFile::savesUnderLongNames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("folderMode");

    // A temporary file's usual name is the file's and seven bytes more.
    QTest::newRow("248 bytes") << 248 << 0755;
    QTest::newRow("249 bytes") << 249 << 0755;
    QTest::newRow("250 bytes") << 250 << 0755;
    QTest::newRow("255 bytes, the longest") << 255 << 0755;
    QTest::newRow("250 bytes, folder that takes no new file") << 250 << 0555;
    QTest::newRow("255 bytes, folder that takes no new file") << 255 << 0555;
}

// Any name a folder holds can be saved: a new file replaces the file where
// the folder takes one, whatever the length of its name, and the file is
// written where it is where the folder takes none.
void TestWholeFile::savesUnderLongNames()
{
    QFETCH(int, length);
    QFETCH(int, folderMode);
    FullDisk disk;
    QVERIFY(disk.isValid());
    NonRootUser user;
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("folder")));
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString name = QString(length - 5, QLatin1Char('p')) + QStringLiteral(".brvd");
    const QString file = folder + QLatin1Char('/') + name;
    QVERIFY(TestFiles::writeFile(file, "the old file"));
    QVERIFY(user.give(disk.path(), 0755));
    QVERIFY(user.give(file, 0640));
    QVERIFY(user.give(folder, folderMode));
    const ino_t number = statusOf(file).st_ino;

    QCOMPARE(writeAsUser(user, file, contents(5000)), QString());
    QCOMPARE(TestFiles::fileBytes(file), contents(5000));
    QCOMPARE(statusOf(file).st_ino == number, folderMode == 0555);
    QCOMPARE(statusOf(file).st_mode & 07777, mode_t(0640));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{name});
}

void TestWholeFile::refusesAFileTheUserMayNotWrite_data()
{
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    // Whether another name in the folder links to the file.
    QTest::addColumn<bool>("secondName");
    // The file's flags, as chattr sets them.
    QTest::addColumn<int>("flags");
    // Whether the write is the user's, or root's, who may write any file
    // that its flags do not keep.
    QTest::addColumn<bool>("asUser");

    QTest::newRow("own file of mode 444") << 0444 << 0755 << false << 0 << true;
    QTest::newRow("own file of mode 000") << 0000 << 0755 << false << 0 << true;
    QTest::newRow("own file of mode 444, two names") << 0444 << 0755 << true << 0 << true;
    QTest::newRow("own file of mode 444, folder that takes no new file") << 0444 << 0555 << false << 0 << true;
    QTest::newRow("own immutable file") << 0644 << 0755 << false << int(FS_IMMUTABLE_FL) << true;
    QTest::newRow("immutable file, root") << 0644 << 0755 << false << int(FS_IMMUTABLE_FL) << false;
    QTest::newRow("append-only file, root") << 0644 << 0755 << false << int(FS_APPEND_FL) << false;
}

// A folder the user may write lets a new file take the place of a file the
// user may not write; the write is still refused, as a write to the file
// itself would be, before the writer runs, whichever way the file would have
// been written, and the file keeps its bytes, its place and its times.
void TestWholeFile::refusesAFileTheUserMayNotWrite()
{
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(bool, secondName);
    QFETCH(int, flags);
    QFETCH(bool, asUser);
    if ((flags || !asUser) && ::geteuid() != 0)
        QSKIP("only root can make a file immutable or append-only");
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("folder")));
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString file = folder + QStringLiteral("/plan.brvd");
    const QByteArray old("the old file, which must survive");
    QVERIFY(TestFiles::writeFile(file, old));
    if (secondName)
        QCOMPARE(::link(QFile::encodeName(file).constData(),
                        QFile::encodeName(folder + QStringLiteral("/copy of plan.brvd")).constData()),
                 0);
    NonRootUser user;
    if (asUser) {
        if (!user.unavailable().isEmpty())
            QSKIP(qPrintable(user.unavailable()));
        QVERIFY(user.give(disk.path(), 0755));
        QVERIFY(user.give(file, fileMode));
        QVERIFY(user.give(folder, folderMode));
    } else {
        QVERIFY(QFile::setPermissions(disk.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QVERIFY(backdate(file));
    if (flags && !setFlags(file, flags))
        QSKIP(qPrintable(QStringLiteral("the file system keeps no such flag: ") + qt_error_string(errno)));
    const auto clearFlags = qScopeGuard([&] {
        if (flags)
            setFlags(file, 0);
    });
    const struct stat before = statusOf(file);
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    QString error;
    int calls = 0;
    bool written = false;
    {
        std::optional<NonRootUser::AsUser> as;
        if (asUser)
            as.emplace(user);
        written = WholeFile::write(
            file,
            [&calls](QIODevice &device) {
                ++calls;
                return device.write(contents(20000)) == 20000;
            },
            &error);
    }

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QCOMPARE(calls, 0);
    const struct stat after = statusOf(file);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(accessed(after), accessed(before));
    QCOMPARE(modified(after), modified(before));
    QCOMPARE(changed(after), changed(before));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), names);
    // Once the times are known: a read may mark the file accessed, and a
    // user who is not root reads a file of mode 000 only once it is readable.
    if (!(fileMode & 0400))
        QVERIFY(user.give(file, fileMode | 0400));
    QCOMPARE(TestFiles::fileBytes(file), old);
}

void TestWholeFile::keepsAccessListAndAttributes_data()
{
    // Whether the file has an access list that lets another user write it
    // and its group only read it.
    QTest::addColumn<bool>("fileList");
    // Whether the folder gives its new files such an access list.
    QTest::addColumn<bool>("folderList");
    QTest::addColumn<bool>("userAttribute");
    // Whether the file has a security attribute, which the user may read but
    // not set: the file is then written where it is.
    QTest::addColumn<bool>("securityAttribute");

    QTest::newRow("access list and user attribute") << true << false << true << false;
    QTest::newRow("access list") << true << false << false << false;
    QTest::newRow("user attribute") << false << false << true << false;
    QTest::newRow("access list, folder that gives new files another") << true << true << false << false;
    QTest::newRow("no access list, folder that gives new files one") << false << true << true << false;
    QTest::newRow("security attribute the user may not set") << true << false << true << true;
}

// The file's access list and extended attributes are what they were after a
// write, whichever file holds the new contents: no one gains or loses a
// right by it. A new file that cannot be given them all does not take the
// file's place; the file is written where it is instead.
void TestWholeFile::keepsAccessListAndAttributes()
{
    QFETCH(bool, fileList);
    QFETCH(bool, folderList);
    QFETCH(bool, userAttribute);
    QFETCH(bool, securityAttribute);
    if ((folderList || securityAttribute) && ::geteuid() != 0)
        QSKIP("only root can give a folder that another user owns an access list, or a file a security attribute");
    FullDisk disk;
    QVERIFY(disk.isValid());
    NonRootUser user;
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    const QString file = usersFileInFolder(user, disk);
    QVERIFY(!file.isEmpty());
    const QString folder = QFileInfo(file).path();
    // Someone who is neither the owner nor in the group.
    const unsigned namedUser = user.uid() == 4243 ? 4244 : 4243;
    if (fileList && !setAttribute(file, "system.posix_acl_access", accessList(namedUser, 6, 6, 4, 6, 0)))
        QSKIP(qPrintable(QStringLiteral("the file system keeps no access lists: ") + qt_error_string(errno)));
    if (folderList
        && !setAttribute(folder, "system.posix_acl_default", accessList(namedUser, 7, fileList ? 0 : 7, 5, 7, 5)))
        QSKIP(qPrintable(QStringLiteral("the file system keeps no access lists: ") + qt_error_string(errno)));
    if (userAttribute && !setAttribute(file, "user.origin", "the planning office"))
        QSKIP(qPrintable(QStringLiteral("the file system keeps no user attributes: ") + qt_error_string(errno)));
    if (securityAttribute && !setAttribute(file, "security.brevander", "kept"))
        QSKIP(qPrintable(QStringLiteral("the file system keeps no security attributes: ") + qt_error_string(errno)));
    const struct stat before = statusOf(file);
    const QList<QByteArray> names = attributeNames(file);
    QVERIFY(!fileList || names.contains("system.posix_acl_access"));
    QVERIFY(!userAttribute || names.contains("user.origin"));
    QByteArrayList values;
    for (const QByteArray &name : names)
        values.append(attribute(file, name.constData()));

    QCOMPARE(writeAsUser(user, file, contents(20000)), QString());

    QCOMPARE(TestFiles::fileBytes(file), contents(20000));
    const struct stat after = statusOf(file);
    QCOMPARE(after.st_ino == before.st_ino, securityAttribute);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(attributeNames(file), names);
    for (qsizetype i = 0; i < names.size(); ++i)
        QCOMPARE(attribute(file, names.at(i).constData()), values.at(i));
    if (user.switchesUsers()) {
        const unsigned otherGroup = user.foreignGroup();
        QCOMPARE(opensAs(user, namedUser, otherGroup, file, O_WRONLY), fileList);
        QCOMPARE(opensAs(user, namedUser, otherGroup, file, O_RDONLY), fileList);
        const unsigned groupMember = namedUser + 1;
        QVERIFY(opensAs(user, groupMember, user.gid(), file, O_RDONLY));
        QVERIFY(!opensAs(user, groupMember, user.gid(), file, O_WRONLY));
    }
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("plan.brvd")});
}

void TestWholeFile::savesAMountedFile_data()
{
    // Whether another file is mounted on the file's name, or the file on itself.
    QTest::addColumn<bool>("fromAnotherFile");
    QTest::addColumn<bool>("asUser");

    QTest::newRow("file mounted on itself") << false << false;
    QTest::newRow("file mounted on itself, user who is not root") << false << true;
    QTest::newRow("another file mounted on the name") << true << false;
}

// A name that a file is mounted on, as a container mounts one file, cannot
// be replaced (the rename is refused as busy): the file is written where it
// is, and the name keeps showing it.
void TestWholeFile::savesAMountedFile()
{
    QFETCH(bool, fromAnotherFile);
    QFETCH(bool, asUser);
    FullDisk disk;
    QVERIFY(disk.isValid());
    if (!disk.isRealFileSystem())
        QSKIP("only root, in a mount namespace of the test's own, can mount one file");
    const QString file = disk.filePath(QStringLiteral("plan.brvd"));
    const QString source = fromAnotherFile ? disk.filePath(QStringLiteral("source.brvd")) : file;
    QVERIFY(TestFiles::writeFile(file, "the old file"));
    QVERIFY(TestFiles::writeFile(source, "the file mounted on the name"));
    NonRootUser user;
    if (asUser) {
        if (!user.unavailable().isEmpty())
            QSKIP(qPrintable(user.unavailable()));
        QVERIFY(user.give(disk.path(), 0755));
        QVERIFY(user.give(file, 0640));
        QVERIFY(user.give(source, 0640));
    }
    QVERIFY(disk.mountFile(source, file));
    const struct stat before = statusOf(file);
    const QStringList names = disk.entries();

    QString refusal;
    if (asUser) {
        refusal = writeAsUser(user, file, contents(20000));
    } else {
        QString error;
        if (!WholeFile::write(file, contents(20000), &error))
            refusal = QStringLiteral("refused: ") + error;
    }

    QCOMPARE(refusal, QString());
    QCOMPARE(TestFiles::fileBytes(file), contents(20000));
    QCOMPARE(TestFiles::fileBytes(source), contents(20000));
    const struct stat after = statusOf(file);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(disk.entries(), names);
}

void TestWholeFile::savesWithNoRoomForFiles_data()
{
    // Whether the file is another user's that every user may write, in a
    // folder every user may write, or the user's own with a second name.
    QTest::addColumn<bool>("othersFile");

    QTest::newRow("another user's file") << true;
    QTest::newRow("own file with two names") << false;
}

// A file that is written where it is anyway needs no new file first: a disk
// with no room for another file still takes its new contents.
void TestWholeFile::savesWithNoRoomForFiles()
{
    QFETCH(bool, othersFile);
    FullDisk disk(FullDisk::FileSystem::FewFiles);
    QVERIFY(disk.isValid());
    if (!disk.isRealFileSystem())
        QSKIP("only a file system of its own can refuse new files while its files can be written");
    NonRootUser user;
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("folder")));
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString file = folder + QStringLiteral("/plan.brvd");
    const QString other = folder + QStringLiteral("/copy of plan.brvd");
    QVERIFY(TestFiles::writeFile(file, "the old file"));
    QVERIFY(user.give(disk.path(), 0755));
    if (othersFile) {
        QVERIFY(user.giveAway(file, 0, user.foreignGroup(), 0666));
        QVERIFY(user.giveAway(folder, 0, 0, 0777));
    } else {
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()), 0);
        QVERIFY(user.give(file, 0644));
        QVERIFY(user.give(folder, 0755));
    }
    const struct stat before = statusOf(file);
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY(disk.useUpFiles());

    const QString refusal = writeAsUser(user, file, contents(20000));
    disk.empty();

    QCOMPARE(refusal, QString());
    QCOMPARE(TestFiles::fileBytes(file), contents(20000));
    const struct stat after = statusOf(file);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
    QCOMPARE(after.st_mode, before.st_mode);
    if (!othersFile)
        QCOMPARE(TestFiles::fileBytes(other), contents(20000));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), names);
}

void TestWholeFile::newFileNeverGrantsMore_data()
{
    QTest::addColumn<FileList>("fileList");
    // Whether the folder gives its new files an access list that lets the
    // user the file's list names read and write them.
    QTest::addColumn<bool>("folderList");
    QTest::addColumn<bool>("userAttribute");
    // Whether the file's group is the user's second group rather than its
    // own, which the new file is made with: the new file must be given the
    // file's group before anyone else's rights.
    QTest::addColumn<bool>("secondGroup");
    QTest::addColumn<int>("fileMode");

    QTest::newRow("access list that shuts out the group") << FileList::ShutsOutGroup << false << false << false << 0640;
    QTest::newRow("access list that shuts out the group, user attribute")
        << FileList::ShutsOutGroup << false << true << false << 0640;
    QTest::newRow("folder whose default list names a user") << FileList::None << true << false << false << 0640;
    QTest::newRow("access list, folder whose default list names a user")
        << FileList::ShutsOutGroup << true << true << false << 0640;
    QTest::newRow("plain file") << FileList::None << false << false << false << 0640;
    QTest::newRow("plain file, user attribute") << FileList::None << false << true << false << 0640;
    QTest::newRow("file of the user's second group") << FileList::None << false << false << true << 0640;
    QTest::newRow("file of the user's second group, access list that lets the group read")
        << FileList::LetsGroupRead << false << false << true << 0640;
    // A change of group clears the set-id bits.
    QTest::newRow("file of the user's second group, set-id bits")
        << FileList::None << false << false << true << 06750;
}

// A descriptor opened on the new file while it is on its way stays valid
// once it has taken the old one's place: at no step of a write, from the
// moment the new file is made, may it let anyone read or write it whom the
// old one refuses, and at the end it grants what the old one did.
void TestWholeFile::newFileNeverGrantsMore()
{
    QFETCH(FileList, fileList);
    QFETCH(bool, folderList);
    QFETCH(bool, userAttribute);
    QFETCH(bool, secondGroup);
    QFETCH(int, fileMode);
    NonRootUser user;
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    if (!user.switchesUsers())
        QSKIP("only root can look at a file as other users");
    if (secondGroup && user.secondGroup() == user.gid())
        QSKIP("the user is a member of no group besides its own");
    FullDisk disk;
    QVERIFY(disk.isValid());
    const QString file = usersFileInFolder(user, disk);
    QVERIFY(!file.isEmpty());
    const QString folder = QFileInfo(file).path();
    const unsigned fileGroup = secondGroup ? user.secondGroup() : user.gid();
    QVERIFY(user.giveAway(file, user.uid(), fileGroup, fileMode));
    const unsigned namedUser = user.uid() == 4243 ? 4244 : 4243;
    if (fileList != FileList::None
        && !setAttribute(file, "system.posix_acl_access",
                         accessList(namedUser, 6, 4, fileList == FileList::LetsGroupRead ? 4 : 0, 4, 0)))
        QSKIP(qPrintable(QStringLiteral("the file system keeps no access lists: ") + qt_error_string(errno)));
    if (folderList && !setAttribute(folder, "system.posix_acl_default", accessList(namedUser, 7, 6, 5, 7, 0)))
        QSKIP(qPrintable(QStringLiteral("the file system keeps no access lists: ") + qt_error_string(errno)));
    if (userAttribute && !setAttribute(file, "user.origin", "the planning office"))
        QSKIP(qPrintable(QStringLiteral("the file system keeps no user attributes: ") + qt_error_string(errno)));

    // Who looks at the file: the user the list names, a member of its
    // group, and someone who is neither; where the file's group is not the
    // user's own, a member of the user's own group too, whose group the new
    // file has until it is given the file's.
    struct Onlooker
    {
        const char *name;
        unsigned uid;
        unsigned gid;
    };
    QList<Onlooker> onlookers = {
        {"the named user", namedUser, user.foreignGroup()},
        {"a member of the file's group", namedUser + 2, fileGroup},
        {"someone else", namedUser + 3, user.foreignGroup()},
    };
    if (fileGroup != user.gid())
        onlookers.append({"a member of the user's own group", namedUser + 4, user.gid()});
    // What each may do with the file at the path, as "r", "w", "rw" or "".
    const auto rights = [&](const QString &path) {
        QStringList granted;
        for (const Onlooker &onlooker : onlookers) {
            QString may;
            if (opensAs(user, onlooker.uid, onlooker.gid, path, O_RDONLY))
                may += u'r';
            if (opensAs(user, onlooker.uid, onlooker.gid, path, O_WRONLY))
                may += u'w';
            granted.append(may);
        }
        return granted;
    };
    const QStringList before = rights(file);
    const struct stat old = statusOf(file);
    const ino_t oldFile = old.st_ino;

    // Each step's rights that the old file refuses.
    QStringList steps;
    QStringList gained;
    const auto look = [&](int fd, const char *step) {
        struct stat status;
        if (::fstat(fd, &status) != 0 || status.st_ino == oldFile)
            return;
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const auto newFile = std::find_if(entries.cbegin(), entries.cend(), [&status](const QFileInfo &entry) {
            return statusOf(entry.filePath()).st_ino == status.st_ino;
        });
        if (newFile == entries.cend())
            return;
        steps.append(QString::fromLatin1(step));
        const QStringList now = rights(newFile->filePath());
        for (qsizetype i = 0; i < now.size(); ++i) {
            for (const QChar right : now.at(i)) {
                if (!before.at(i).contains(right))
                    gained.append(QStringLiteral("%1: %2 may %3")
                                      .arg(QLatin1String(step), QLatin1String(onlookers[i].name),
                                           right == u'r' ? QStringLiteral("read") : QStringLiteral("write")));
            }
        }
    };
    rightsWatcher() = look;
    auto stopWatching = qScopeGuard([] { rightsWatcher() = {}; });
    bool written = false;
    {
        // A umask that takes nothing away leaves the new file as open as
        // the mode it is made with: only that mode may keep others out.
        const mode_t previousUmask = ::umask(0);
        const auto restoreUmask = qScopeGuard([previousUmask] { ::umask(previousUmask); });
        const NonRootUser::AsUser asUser(user);
        written = WholeFile::write(file, [&](QIODevice &device) {
            const QFile *out = qobject_cast<QFile *>(&device);
            if (out)
                look(out->handle(), "writer");
            return device.write(contents(20000)) == 20000;
        });
    }
    stopWatching.dismiss();
    rightsWatcher() = {};

    QVERIFY(written);
    QCOMPARE(TestFiles::fileBytes(file), contents(20000));
    const struct stat after = statusOf(file);
    QVERIFY(after.st_ino != oldFile);
    QVERIFY2(steps.contains(QStringLiteral("open")) && steps.contains(QStringLiteral("writer"))
                 && steps.contains(QStringLiteral("fchmod"))
                 && (fileGroup == user.gid() || steps.contains(QStringLiteral("fchown"))),
             qPrintable(steps.join(u' ')));
    QVERIFY2(gained.isEmpty(), qPrintable(gained.join(QStringLiteral("; "))));
    QCOMPARE(after.st_gid, old.st_gid);
    QCOMPARE(after.st_mode, old.st_mode);
    QCOMPARE(rights(file), before);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("plan.brvd")});
}

void TestWholeFile::fileWithNoOldOneIsMadeAsAnyNewFile_data()
{
    QTest::addColumn<int>("umask");
    // Whether the folder is a group's that sets its group on the files made
    // in it (set-group-id), the group being one the user is a member of
    // besides its own.
    QTest::addColumn<bool>("groupsFolder");

    QTest::newRow("umask 022") << 022 << false;
    QTest::newRow("umask 002") << 002 << false;
    QTest::newRow("umask 077") << 077 << false;
    QTest::newRow("umask 000") << 000 << false;
    QTest::newRow("set-group-id folder, umask 002") << 002 << true;
    QTest::newRow("set-group-id folder, umask 022") << 022 << true;
    QTest::newRow("set-group-id folder, umask 077") << 077 << true;
}

// A file that had no old one has no rights to keep: it is made as any new
// file is, with the rights the umask leaves and the group the folder gives,
// so that the members of a shared folder's group may open it as they open
// the other files made there.
void TestWholeFile::fileWithNoOldOneIsMadeAsAnyNewFile()
{
    QFETCH(int, umask);
    QFETCH(bool, groupsFolder);
    NonRootUser user;
    if (!user.unavailable().isEmpty())
        QSKIP(qPrintable(user.unavailable()));
    if (groupsFolder && user.secondGroup() == user.gid())
        QSKIP("the user is a member of no group besides its own");
    // A folder of a file system of the test's own gives its new files no
    // default access list, which would take the umask's place.
    FullDisk disk;
    QVERIFY(disk.isValid());
    QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("folder")));
    const QString folder = disk.filePath(QStringLiteral("folder"));
    const QString file = folder + QStringLiteral("/plan.brvd");
    const unsigned folderGroup = groupsFolder ? user.secondGroup() : user.gid();
    const int folderMode = groupsFolder ? 02775 : 0755;
    QVERIFY(user.give(disk.path(), 0755));
    QVERIFY(user.give(folder, folderMode));
    const QByteArray folderName = QFile::encodeName(folder);
    QCOMPARE(::lchown(folderName.constData(), uid_t(-1), folderGroup), 0);
    QCOMPARE(::chmod(folderName.constData(), mode_t(folderMode)), 0);

    QString refusal;
    {
        const mode_t previousUmask = ::umask(mode_t(umask));
        const auto restoreUmask = qScopeGuard([previousUmask] { ::umask(previousUmask); });
        refusal = writeAsUser(user, file, contents(5000));
    }

    QCOMPARE(refusal, QString());
    QCOMPARE(TestFiles::fileBytes(file), contents(5000));
    const struct stat made = statusOf(file);
    QCOMPARE(QString::number(made.st_mode & 07777, 8), QString::number(0666 & ~umask, 8));
    QCOMPARE(made.st_uid, uid_t(user.uid()));
    QCOMPARE(made.st_gid, gid_t(folderGroup));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("plan.brvd")});
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
