#include "wholefile.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <QBuffer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <optional>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <sys/xattr.h>
#endif
#else
#include <QSaveFile>
#endif

namespace WholeFile {

namespace {

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

#ifdef Q_OS_UNIX

bool failWithErrno(QString *error)
{
    return fail(error, qt_error_string(errno));
}

// Closes the file when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The file the contents go to: the one a chain of links ends at, or the file
// itself where the chain does not end. A new file takes its place there, so
// the links stay.
QString linkEnd(const QString &file)
{
    QFileInfo end(file);
    if (!end.isSymLink())
        return file;
    int depth = 128;
    while (--depth && end.isSymLink())
        end.setFile(end.symLinkTarget());
    return depth > 0 ? end.filePath() : file;
}

// Opens an existing regular file for writing where it is, keeping its
// contents, and puts its status in status; -1, with errno saying why, when
// it cannot be written. A pipe would keep the open waiting for a reader, so
// the open does not wait.
int openInPlace(const QByteArray &file, struct stat &status)
{
    const int fd = ::open(file.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Whether a folder refused a new file only for want of permission: the file
// may still be written where it is.
bool refusedForPermission(int refusal)
{
    return refusal == EACCES || refusal == EPERM;
}

// Whether the rename of a new file over the file was refused where the file
// itself can still be written: for want of permission, for a name that a
// file is mounted on (EBUSY), or for a name on another mount than the folder
// (EXDEV).
bool renameRefused(int refusal)
{
    return refusedForPermission(refusal) || refusal == EBUSY || refusal == EXDEV;
}

// Who owns the files the process makes: the file-system user id where the
// system has one, which a thread may set apart from the effective one.
uid_t newFilesOwner()
{
#ifdef Q_OS_LINUX
    // An id that is not valid changes nothing; the answer is the id in use.
    return uid_t(::setfsuid(uid_t(-1)));
#else
    return ::geteuid();
#endif
}

// A file's extended attribute: its POSIX access list (system.posix_acl_access),
// a label of a security module, a user's own.
struct Attribute
{
    QByteArray name;
    QByteArray value;
};

#ifdef Q_OS_LINUX

// Reads a list or value whose size the call answers, asking again while it
// grows between the calls; none, with errno saying why, when it cannot.
template<typename Call>
std::optional<QByteArray> readSized(const Call &call)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray bytes(size, Qt::Uninitialized);
        const ssize_t read = size == 0 ? 0 : call(bytes.data(), size_t(size));
        if (read >= 0)
            return bytes.left(read);
        if (errno != ERANGE)
            return std::nullopt;
    }
    errno = ERANGE;
    return std::nullopt;
}

// The names of the open file's extended attributes (those the user may see);
// none, with errno saying why, when they cannot be listed. A file system
// that keeps no attributes has none.
std::optional<QList<QByteArray>> attributeNames(int fd)
{
    const std::optional<QByteArray> list = readSized([fd](char *names, size_t size) {
        return ::flistxattr(fd, names, size);
    });
    if (!list)
        return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
    QList<QByteArray> names = list->split('\0');
    names.removeAll(QByteArray());
    return names;
}

std::optional<QByteArray> attributeValue(int fd, const QByteArray &name)
{
    return readSized([fd, &name](char *value, size_t size) {
        return ::fgetxattr(fd, name.constData(), value, size);
    });
}

#endif

// Every extended attribute of the open file; none when one cannot be read,
// as one the user may not read.
std::optional<QList<Attribute>> attributesOf(int fd)
{
    QList<Attribute> attributes;
#ifdef Q_OS_LINUX
    const std::optional<QList<QByteArray>> names = attributeNames(fd);
    if (!names)
        return std::nullopt;
    for (const QByteArray &name : *names) {
        const std::optional<QByteArray> value = attributeValue(fd, name);
        if (!value)
            return std::nullopt;
        attributes.append({name, *value});
    }
#else
    Q_UNUSED(fd);
#endif
    return attributes;
}

// Makes the new file's extended attributes the old one's, the access list
// among them: those the new file was given that the old one lacks (a
// folder's default access list, a label) go, and the old one's are set where
// the new file's differ. The access list comes last: it sets the rights of
// the mode with it, so until every other attribute is the old one's the file
// stays as closed as it was made, and from then on it grants what the old
// file grants. False, with errno saying why, when one could not be set or
// removed.
bool giveAttributes(int fd, const QList<Attribute> &attributes)
{
#ifdef Q_OS_LINUX
    static constexpr char AccessList[] = "system.posix_acl_access";
    const std::optional<QList<QByteArray>> names = attributeNames(fd);
    if (!names)
        return false;
    for (const QByteArray &name : *names) {
        const bool kept = std::any_of(attributes.cbegin(), attributes.cend(),
                                      [&name](const Attribute &attribute) { return attribute.name == name; });
        if (!kept && ::fremovexattr(fd, name.constData()) != 0 && errno != ENODATA)
            return false;
    }
    QList<Attribute> ordered = attributes;
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const Attribute &attribute) { return attribute.name != AccessList; });
    for (const Attribute &attribute : std::as_const(ordered)) {
        if (names->contains(attribute.name) && attributeValue(fd, attribute.name) == attribute.value)
            continue;
        if (::fsetxattr(fd, attribute.name.constData(), attribute.value.constData(), size_t(attribute.value.size()), 0)
            != 0)
            return false;
    }
#else
    Q_UNUSED(fd);
    Q_UNUSED(attributes);
#endif
    return true;
}

// Makes a new file beside the file, open for reading and writing, under a
// name of its own that is put in name; -1, with errno saying why, when the
// folder takes none. The name is the file's with a unique suffix, or, where
// that would pass the longest name the folder takes, a short one of the
// program's own, so that any name the folder holds can be saved. The mode is
// the one a new file gets, the umask applied.
int makeTemporary(const QByteArray &file, mode_t mode, QByteArray &name)
{
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : file.left(qMax<qsizetype>(slash, 1));
    const QByteArray base = file.mid(slash + 1);
    constexpr qsizetype SuffixLength = 6;
    long longest = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (longest < 0)
        longest = NAME_MAX;
    const QByteArray stem = base.size() + 1 + SuffixLength <= longest ? base + '.' : QByteArray(".brevander-");
    const QByteArray prefix = (slash < 0 ? QByteArray() : file.left(slash + 1)) + stem;

    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (qsizetype i = 0; i < SuffixLength; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes every byte from the offset on; false, with errno saying why, when the
// disk refuses some.
bool writeAt(int fd, QByteArrayView bytes, off_t offset)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), size_t(bytes.size()), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes = bytes.sliced(written);
        offset += written;
    }
    return true;
}

// Takes the disk's room for the new bytes beyond the old end, so that a full
// disk refuses them before any old byte is overwritten. A sparse extension
// takes no room, so the room is allocated; where the file system cannot
// allocate, the new bytes beyond the old end are written instead, which takes
// the same room. False, with errno saying why, when there is not enough.
bool reserveRoom(int fd, off_t oldLength, QByteArrayView bytes)
{
    if (bytes.size() <= oldLength)
        return true;
#ifdef Q_OS_LINUX
    if (::fallocate(fd, 0, oldLength, bytes.size() - oldLength) == 0)
        return true;
    if (errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL)
        return false;
#endif
    return writeAt(fd, bytes.sliced(oldLength), oldLength);
}

// Gives back what a refused reservation took: the length it added, and the
// times that changed with it (some file systems mark the file modified even
// when they refuse the room). A truncation marks it modified even when it
// finds the length as it was, and only the owner may set the times back, so
// the file is cut only where it grew.
void giveBackRoom(int fd, const struct stat &before)
{
    struct stat now;
    if (::fstat(fd, &now) == 0 && now.st_size != before.st_size)
        std::ignore = ::ftruncate(fd, before.st_size);
    const timespec times[] = {before.st_atim, before.st_mtim};
    std::ignore = ::futimens(fd, times);
}

// Replaces the contents of the open file with the bytes. The old contents
// stay byte for byte, with their length and times, unless the disk has taken
// room for all the new ones; only a failure while overwriting (a failing
// disk) can leave them changed, and that is reported like any other, the
// file's time then saying that it changed.
bool writeInPlace(int fd, QByteArrayView bytes, QString *error)
{
    struct stat before;
    if (::fstat(fd, &before) != 0)
        return failWithErrno(error);
    if (!reserveRoom(fd, before.st_size, bytes)) {
        const QString why = qt_error_string(errno);
        giveBackRoom(fd, before);
        return fail(error, why);
    }
    if (!writeAt(fd, bytes, 0) || ::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0)
        return failWithErrno(error);
    return true;
}

// How an attempt to put a new file in the old one's place ended.
enum class Replacement {
    Done,
    Failed,
    // The file is to be written where it is instead.
    InPlace,
};

// Lets the writer fill a new file beside the file and renames it over the
// file. old is the existing file's status, or none where there is no file
// yet, and attributes are its extended attributes, which the new file is
// given with its group and mode. Where the new file could not take the old
// one's place whole, it is removed and the answer is InPlace, with the
// contents put in contents when the writer has already given them.
Replacement replace(const QByteArray &file, const struct stat *old, const QList<Attribute> &attributes,
                    const Writer &writer, std::optional<QByteArray> &contents, QString *error)
{
    const auto failed = [error](const QString &why) {
        fail(error, why);
        return Replacement::Failed;
    };
    QByteArray name;
    const Descriptor out(makeTemporary(file, old ? S_IRUSR | S_IWUSR : 0666, name));
    if (out.fd() < 0)
        return old && refusedForPermission(errno) ? Replacement::InPlace : failed(qt_error_string(errno));
    auto removeTemporary = qScopeGuard([&name] { ::unlink(name.constData()); });

    // The kernel, not the process's ids, has the last word on who owns the
    // new file and whether it may have the old one's group.
    if (old) {
        struct stat made;
        if (::fstat(out.fd(), &made) != 0)
            return failed(qt_error_string(errno));
        if (made.st_uid != old->st_uid
            || (made.st_gid != old->st_gid && ::fchown(out.fd(), uid_t(-1), old->st_gid) != 0))
            return Replacement::InPlace;
    }

    QFile device;
    if (!device.open(out.fd(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle))
        return failed(device.errorString());
    if (!writer(device))
        return failed(device.error() == QFileDevice::NoError ? QString() : device.errorString());
    // The last bytes of a small file wait in the device's buffer: they are
    // written and checked before the file takes the old one's place.
    if (!device.flush() || device.error() != QFileDevice::NoError)
        return failed(device.errorString());
    // The file is written where it is after all, with the contents taken
    // back from the new file.
    const auto inPlace = [&device, &contents, &failed] {
        if (!device.seek(0))
            return failed(device.errorString());
        contents = device.readAll();
        if (device.error() != QFileDevice::NoError)
            return failed(device.errorString());
        return Replacement::InPlace;
    };
    // After the writes and the change of group, which clear the set-id bits
    // and a file's capabilities. The file was made for its owner alone and
    // stays so until its attributes are the old file's: with an access list
    // the group's rights in a mode are the list's mask, so a mode given
    // first would open the file to the whole group, or widen what a
    // folder's default list gave a user, until the list came. The mode comes
    // last, with its set-id bits; its rights are then those the old file's
    // list already gave, and leave the list as it is.
    if (old) {
        // An attribute the user may not set (a security module's label, a
        // file system's own) would be lost with the old file.
        if (!giveAttributes(out.fd(), attributes))
            return inPlace();
        if (::fchmod(out.fd(), old->st_mode & 07777) != 0)
            return failed(qt_error_string(errno));
    }
    if (::fsync(out.fd()) != 0)
        return failed(qt_error_string(errno));
    if (::rename(name.constData(), file.constData()) != 0) {
        const int refusal = errno;
        // The owner was checked, yet the rename can still be refused: for
        // want of permission (a security module's rule, or an owner changed
        // since in a sticky folder), or for a name that a file is mounted on.
        if (!old || !renameRefused(refusal))
            return failed(qt_error_string(refusal));
        return inPlace();
    }
    removeTemporary.dismiss();
    return Replacement::Done;
}

#endif

} // namespace

#ifdef Q_OS_UNIX

bool write(const QString &file, const Writer &writer, QString *error)
{
    if (file.isEmpty())
        return fail(error, qt_error_string(ENOENT));
    const QByteArray target = QFile::encodeName(linkEnd(file));
    struct stat old;
    if (::stat(target.constData(), &old) != 0) {
        if (errno != ENOENT)
            return failWithErrno(error);
        std::optional<QByteArray> contents;
        return replace(target, nullptr, {}, writer, contents, error) == Replacement::Done;
    }
    if (!S_ISREG(old.st_mode))
        return fail(error, qt_error_string(S_ISDIR(old.st_mode) ? EISDIR : EINVAL));

    // A rename over the file asks only the folder: the file itself is asked
    // as a write to it would ask (the ids in use, its access list, its
    // immutable or append-only flag, its mount), before the writer runs.
    const Descriptor inPlace(openInPlace(target, old));
    if (inPlace.fd() < 0)
        return failWithErrno(error);

    // A new file would change what a file is that another name links to or
    // another user owns, or one whose attributes cannot all be read: such a
    // file is written where it is, which needs no room for a new file.
    std::optional<QByteArray> contents;
    if (old.st_nlink == 1 && old.st_uid == newFilesOwner()) {
        if (const std::optional<QList<Attribute>> attributes = attributesOf(inPlace.fd())) {
            switch (replace(target, &old, *attributes, writer, contents, error)) {
            case Replacement::Done:
                return true;
            case Replacement::Failed:
                return false;
            case Replacement::InPlace:
                break;
            }
        }
    }

    if (!contents) {
        // Every new byte must be at hand before the first old one changes,
        // and their number before any room is taken.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!writer(buffer))
            return fail(error, QString());
        contents = buffer.data();
    }
    return writeInPlace(inPlace.fd(), *contents, error);
}

#else

bool write(const QString &file, const Writer &writer, QString *error)
{
    QSaveFile out(file);
    const auto failed = [&out, error](const QString &why) {
        // Left uncommitted, the temporary file goes with the save file.
        out.cancelWriting();
        return fail(error, why);
    };
    if (!out.open(QIODevice::WriteOnly))
        return failed(out.errorString());
    if (!writer(out))
        return failed(out.error() == QFileDevice::NoError ? QString() : out.errorString());
    // The last bytes of a small file wait in the device's buffer, and commit()
    // puts the file in place even when writing them fails: they are written
    // and checked here first.
    if (!out.flush() || out.error() != QFileDevice::NoError)
        return failed(out.errorString());
    if (!out.commit())
        return failed(out.errorString());
    return true;
}

#endif

bool write(const QString &file, QByteArrayView bytes, QString *error)
{
    return write(
        file,
        [bytes](QIODevice &device) {
            // A write cut short by a full disk reports no error; the next
            // one does, and gives the reason.
            for (QByteArrayView rest = bytes; !rest.isEmpty();) {
                const qint64 written = device.write(rest.data(), rest.size());
                if (written <= 0)
                    return false;
                rest = rest.sliced(written);
            }
            return true;
        },
        error);
}

} // namespace WholeFile
