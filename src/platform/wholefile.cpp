#include "wholefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstdlib>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// Opens an existing regular file for writing where it is, keeping its
// contents; -1 when there is none or it cannot be written. A pipe would keep
// the open waiting for a reader, so the open does not wait, and a pipe or a
// device is refused.
int openInPlace(const QString &file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The file QSaveFile puts its temporary file beside: the one a chain of links
// ends at, or the file itself where the chain does not end.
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

// Why the folder refuses a new file beside the file, as an errno value; 0 when
// it takes one. QSaveFile's error does not keep errno, so a file is made as
// QSaveFile makes a named one: beside the file the links lead to, under its
// name and a unique suffix, which a folder refuses alike when the name grows
// too long. The file is removed at once.
int newFileRefusal(const QString &file)
{
    QByteArray name = QFile::encodeName(linkEnd(file)) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(name.constData());
    return 0;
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

// Replaces the contents of the open file with what the writer writes. The old
// contents stay byte for byte unless the disk has taken room for all the new
// ones; only a failure while overwriting (a failing disk) can leave them
// changed, and that is reported like any other.
bool writeInPlace(int fd, const Writer &writer, QString *error)
{
    // Every new byte must be at hand before the first old one changes, and
    // their number before any room is taken.
    QBuffer contents;
    contents.open(QIODevice::WriteOnly);
    if (!writer(contents))
        return fail(error, QString());
    const QByteArray &bytes = contents.data();

    struct stat status;
    if (::fstat(fd, &status) != 0)
        return fail(error, qt_error_string(errno));
    const off_t oldLength = status.st_size;
    if (!reserveRoom(fd, oldLength, bytes)) {
        const QString why = qt_error_string(errno);
        // The room taken goes back; the old bytes were not touched.
        std::ignore = ::ftruncate(fd, oldLength);
        return fail(error, why);
    }
    if (!writeAt(fd, bytes, 0) || ::ftruncate(fd, bytes.size()) != 0 || ::fsync(fd) != 0)
        return fail(error, qt_error_string(errno));
    return true;
}

#endif

} // namespace

bool write(const QString &file, const Writer &writer, QString *error)
{
    QSaveFile out(file);
    const auto failed = [&out, error](const QString &why) {
        // Left uncommitted, the temporary file goes with the save file.
        out.cancelWriting();
        return fail(error, why);
    };
    if (!out.open(QIODevice::WriteOnly)) {
#ifdef Q_OS_UNIX
        // A folder that takes no new file from this user still lets its files
        // be written: the file is then overwritten where it is. A folder that
        // refuses for another reason, such as a disk out of room for files,
        // could as well stop the overwrite part way and leave old bytes mixed
        // with new ones, so the save fails and the old file stays whole.
        if (const Descriptor inPlace(openInPlace(file)); inPlace.fd() >= 0) {
            if (const int refusal = newFileRefusal(file); refusal == EACCES || refusal == EPERM)
                return writeInPlace(inPlace.fd(), writer, error);
        }
#endif
        return failed(out.errorString());
    }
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
