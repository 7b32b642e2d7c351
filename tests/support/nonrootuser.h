#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <utility>

#ifdef Q_OS_LINUX
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Files reached as a user who is not root, for what root's rights on files
// would hide: a folder of mode 555 refuses root nothing.
//
// Run as root, the calling thread reaches files as the user nobody while an
// AsUser lives (its file-system user and group ids change, and root's rights
// on files go with them); what the test prepares before is given to that user.
// Run as any other user, that user is the one and nothing changes. Either way
// a trial first makes sure that a folder of mode 555 refuses the user a new
// file and one of mode 755 takes it.
class NonRootUser
{
public:
    NonRootUser()
    {
#ifdef Q_OS_LINUX
        m_switches = ::geteuid() == 0;
        m_uid = m_switches ? Nobody : ::geteuid();
        m_gid = m_switches ? Nobody : ::getegid();
        QTemporaryDir trial;
        const QString open = trial.filePath(QStringLiteral("open"));
        const QString closed = trial.filePath(QStringLiteral("closed"));
        const bool prepared = trial.isValid() && QDir(trial.path()).mkdir(QStringLiteral("open"))
                              && QDir(trial.path()).mkdir(QStringLiteral("closed"))
                              && give(trial.path(), 0755) && give(open, 0755) && give(closed, 0555);
        if (!prepared) {
            m_unavailable = QStringLiteral("no files can be given to a user who is not root");
            return;
        }
        bool openTakes = false;
        bool closedTakes = false;
        {
            const AsUser asUser(*this);
            openTakes = QFile(open + QStringLiteral("/new")).open(QIODevice::WriteOnly);
            closedTakes = QFile(closed + QStringLiteral("/new")).open(QIODevice::WriteOnly);
        }
        m_closedFolders.clear();
        if (!openTakes || closedTakes)
            m_unavailable = QStringLiteral("files cannot be reached as a user who is not root");
#else
        m_unavailable = QStringLiteral("users are switched only on Linux");
#endif
    }

    ~NonRootUser()
    {
        // A folder of mode 555 keeps its files from being removed.
        for (const QString &folder : std::as_const(m_closedFolders))
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    NonRootUser(const NonRootUser &) = delete;
    NonRootUser &operator=(const NonRootUser &) = delete;

    // Empty when files can be reached as the user; else why not.
    QString unavailable() const { return m_unavailable; }

    // Makes the file or folder the user's own, with the mode given in octal.
    bool give(const QString &path, int mode)
    {
#ifdef Q_OS_LINUX
        const QByteArray name = QFile::encodeName(path);
        if ((m_switches && ::lchown(name.constData(), m_uid, m_gid) != 0) || ::chmod(name.constData(), mode) != 0)
            return false;
        if ((mode & 0200) == 0 && QFileInfo(path).isDir())
            m_closedFolders.append(path);
        return true;
#else
        Q_UNUSED(path);
        Q_UNUSED(mode);
        return false;
#endif
    }

    // While it lives, the thread reaches files as the user.
    class AsUser
    {
    public:
        explicit AsUser(const NonRootUser &user) : m_switches(user.m_switches)
        {
#ifdef Q_OS_LINUX
            if (m_switches) {
                ::setfsgid(user.m_gid);
                ::setfsuid(user.m_uid);
            }
#endif
        }
        ~AsUser()
        {
#ifdef Q_OS_LINUX
            if (m_switches) {
                ::setfsuid(0);
                ::setfsgid(0);
            }
#endif
        }
        AsUser(const AsUser &) = delete;
        AsUser &operator=(const AsUser &) = delete;

    private:
        bool m_switches;
    };

private:
    static constexpr unsigned Nobody = 65534;

    bool m_switches = false;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
    QString m_unavailable;
    QStringList m_closedFolders;
};
