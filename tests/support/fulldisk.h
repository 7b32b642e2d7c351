#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

// A folder on a file system that fills up, for writes that must fail part way.
//
// Run as root where the system allows it, the folder is a small file system
// of its own (tmpfs), mounted in a private mount namespace so that nothing
// outside the test ever sees it. The namespace belongs to the thread that
// made it, so the test must write and read from that thread, as a Qt Test
// does. Elsewhere the per-process file-size limit stands in for the full
// disk: no file grows past the room left.
//
// Files written before fill() stay; fill() takes all the room but the given
// bytes (in whole pages on a real file system), and empty() gives it back.
// A real file system can also refuse new files for want of room for files
// (useUpFiles()), or refuse every change but to one file (makeReadOnlyExcept()).
class FullDisk
{
public:
    // How the file system gives a file its room.
    enum class FileSystem {
        // Room can be set aside before it is written (tmpfs).
        Allocating,
        // Room is taken only by writing (ramfs, which has no size of its
        // own): the file-size limit fills it.
        WritingOnly,
        // As Allocating, but holding few files (a tmpfs with a small
        // nr_inodes), so that useUpFiles() soon takes the last.
        FewFiles,
    };

    explicit FullDisk(FileSystem fileSystem = FileSystem::Allocating, qint64 capacity = 512 * 1024)
    {
#ifdef Q_OS_LINUX
        if (m_dir.isValid() && privateMounts()) {
            const bool allocating = fileSystem != FileSystem::WritingOnly;
            QByteArray options("mode=0700");
            if (allocating)
                options += ",size=" + QByteArray::number(capacity);
            if (fileSystem == FileSystem::FewFiles)
                options += ",nr_inodes=" + QByteArray::number(FewFilesCount);
            m_mounted = ::mount("brv-full-disk", QFile::encodeName(m_dir.path()).constData(),
                                allocating ? "tmpfs" : "ramfs", MS_NOSUID | MS_NODEV, options.constData())
                        == 0;
            m_filledByFiller = m_mounted && allocating;
            m_fewFiles = m_mounted && fileSystem == FileSystem::FewFiles;
        }
#else
        Q_UNUSED(fileSystem);
        Q_UNUSED(capacity);
#endif
    }

    ~FullDisk()
    {
        empty();
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // True on a file system of its own, false where the file-size limit
    // stands in for one.
    bool isRealFileSystem() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // The names in the folder, not counting the files that fill() and
    // useUpFiles() make.
    QStringList entries() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                         | QDir::System);
        names.removeAll(QLatin1String(FillerName));
        names.removeIf([](const QString &name) { return name.startsWith(QLatin1String(UsedUpPrefix)); });
        return names;
    }

    // Leaves room bytes free; false when the disk could not be filled.
    bool fill(qint64 room)
    {
#ifdef Q_OS_LINUX
        if (m_filledByFiller) {
            QFile filler(filePath(QLatin1String(FillerName)));
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return false;
            const QByteArray page(4096, 'f');
            while (filler.write(page) == page.size()) {
            }
            const qint64 filled = filler.size();
            filler.close();
            return filled >= room && QFile::resize(filler.fileName(), filled - room);
        }
        if (!m_limited) {
            if (getrlimit(RLIMIT_FSIZE, &m_savedLimit) != 0)
                return false;
            m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
            m_limited = true;
        }
        const rlimit limit{std::min(rlim_t(room), m_savedLimit.rlim_max), m_savedLimit.rlim_max};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
#else
        Q_UNUSED(room);
        return false;
#endif
    }

    // Makes empty files until the file system takes no more, so that the
    // next new file is refused for want of room for files (ENOSPC) while the
    // files there can still grow; false unless the disk holds few files.
    bool useUpFiles()
    {
#ifdef Q_OS_LINUX
        if (!m_fewFiles)
            return false;
        for (; m_usedUpFiles <= FewFilesCount; ++m_usedUpFiles) {
            const int fd = ::open(QFile::encodeName(usedUpFile(m_usedUpFiles)).constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                return errno == ENOSPC;
            ::close(fd);
        }
#endif
        return false;
    }

    // Makes the folder refuse every change (EROFS) from then on, all but the
    // file in it, which stays writable on a mount of its own, as a file bound
    // into a read-only container does; false where the disk is not a file
    // system of its own.
    bool makeReadOnlyExcept(const QString &file)
    {
#ifdef Q_OS_LINUX
        return mountFile(file, file)
               && ::mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                          MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
                      == 0;
#else
        Q_UNUSED(file);
        return false;
#endif
    }

    // Mounts the source file on the file's name, as a container mounts one
    // file (the source may be the file itself): the name can then be neither
    // removed nor replaced, only written. False where the disk is not a file
    // system of its own.
    bool mountFile(const QString &source, const QString &file)
    {
#ifdef Q_OS_LINUX
        return m_mounted
               && ::mount(QFile::encodeName(source).constData(), QFile::encodeName(file).constData(), nullptr,
                          MS_BIND, nullptr)
                      == 0;
#else
        Q_UNUSED(source);
        Q_UNUSED(file);
        return false;
#endif
    }

    // Gives the room taken by fill(), and the files taken by useUpFiles(),
    // back.
    void empty()
    {
#ifdef Q_OS_LINUX
        if (m_filledByFiller)
            QFile::remove(filePath(QLatin1String(FillerName)));
        for (; m_usedUpFiles > 0; --m_usedUpFiles)
            QFile::remove(usedUpFile(m_usedUpFiles - 1));
        if (m_limited) {
            setrlimit(RLIMIT_FSIZE, &m_savedLimit);
            std::signal(SIGXFSZ, m_savedHandler);
            m_limited = false;
        }
#endif
    }

private:
    static constexpr const char *FillerName = ".filler";
    static constexpr const char *UsedUpPrefix = ".used-up-";
    // Room for files on a disk that holds few: enough for what a test writes
    // before it uses them up, and soon used up.
    static constexpr int FewFilesCount = 64;

    QString usedUpFile(int number) const { return filePath(QLatin1String(UsedUpPrefix) + QString::number(number)); }

#ifdef Q_OS_LINUX
    // Once per process: a mount namespace of the thread's own whose mounts
    // do not travel back to the system's.
    static bool privateMounts()
    {
        static const bool made = geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
                                 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return made;
    }

    rlimit m_savedLimit{};
    void (*m_savedHandler)(int) = nullptr;
#endif
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_filledByFiller = false;
    bool m_fewFiles = false;
    int m_usedUpFiles = 0;
    bool m_limited = false;
};
