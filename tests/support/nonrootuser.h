#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

// Files reached as a user who is not root, for what root's rights on files
// would hide: a folder of mode 555 refuses root nothing.
//
// Run as root, the calling thread reaches files as the user nobody while an
// AsUser lives (its file-system user and group ids change, and so do its
// groups, to the user's second one; root's rights on files go with them,
// those over a file's security attributes too, as the thread's capabilities
// are put aside); what the test prepares before is given to that user.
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
        const QList<gid_t> groups = processGroups();
        // Run as root, the user's second group is one that the test makes
        // the thread a member of; run as another user, one the user has.
        if (m_switches) {
            m_secondGroup = 4342;
            while (m_secondGroup == m_gid || groups.contains(gid_t(m_secondGroup)))
                ++m_secondGroup;
        } else {
            const auto other = std::find_if(groups.cbegin(), groups.cend(),
                                            [this](gid_t group) { return group != m_gid; });
            m_secondGroup = other == groups.cend() ? m_gid : *other;
        }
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
        bool inSecondGroup = false;
        {
            const AsUser asUser(*this);
            openTakes = QFile(open + QStringLiteral("/new")).open(QIODevice::WriteOnly);
            closedTakes = QFile(closed + QStringLiteral("/new")).open(QIODevice::WriteOnly);
            inSecondGroup = processGroups().contains(gid_t(m_secondGroup));
        }
        // A system that keeps the thread from changing its groups leaves the
        // user none besides its own.
        if (!inSecondGroup)
            m_secondGroup = m_gid;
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
    bool give(const QString &path, int mode) { return hand(path, m_switches, m_uid, m_gid, mode); }

    // Makes the file or folder another owner's and another group's than the
    // user's, with the mode given in octal; false where only the user's own
    // can be made, as when not run as root.
    bool giveAway(const QString &path, unsigned owner, unsigned group, int mode)
    {
        return m_switches && hand(path, true, owner, group, mode);
    }

    // The ids the files the user makes get.
    unsigned uid() const { return m_uid; }
    unsigned gid() const { return m_gid; }

    // A group the user is a member of besides its own, which a file of the
    // user's own can be given; run as a user who has no other, its own.
    unsigned secondGroup() const { return m_secondGroup; }

    // A group the user is not a member of, which a file of the user's own
    // cannot be given.
    unsigned foreignGroup() const
    {
        unsigned group = 4242;
#ifdef Q_OS_LINUX
        const QList<gid_t> groups = processGroups();
        while (group == m_gid || group == m_secondGroup || groups.contains(gid_t(group)))
            ++group;
#endif
        return group;
    }

    // Whether the thread can reach files as any user, as AsUser's second
    // form needs: only when run as root.
    bool switchesUsers() const { return m_switches; }

    // While it lives, the thread reaches files as the user, or, in the second
    // form and where the thread switches users, as the user with the ids
    // given and no other group (another user who is not root, for the rights
    // a file gives others).
    // It may be made while another lives (a look, as another user, at a file
    // that a write made as the user has on its way): when it goes, the
    // thread reaches files as it did before.
    class AsUser
    {
    public:
        explicit AsUser(const NonRootUser &user) : AsUser(user, user.m_uid, user.m_gid, {user.m_secondGroup}) {}
        AsUser(const NonRootUser &user, unsigned uid, unsigned gid) : AsUser(user, uid, gid, {}) {}
        ~AsUser()
        {
#ifdef Q_OS_LINUX
            if (m_switches) {
                setCapabilities(Effective::Permitted);
                setGroups(m_previousGroups);
                ::setfsuid(m_previousUid);
                ::setfsgid(m_previousGid);
                if (m_capabilities)
                    setCapabilities(Effective::Previous, m_previous);
            }
#endif
        }
        AsUser(const AsUser &) = delete;
        AsUser &operator=(const AsUser &) = delete;

    private:
        AsUser(const NonRootUser &user, unsigned uid, unsigned gid, const QList<unsigned> &groups)
            : m_switches(user.m_switches)
        {
#ifdef Q_OS_LINUX
            if (m_switches) {
                // An id that is not valid changes nothing; the answer is the
                // id in use.
                m_previousUid = uid_t(::setfsuid(uid_t(-1)));
                m_previousGid = gid_t(::setfsgid(gid_t(-1)));
                m_previousGroups = processGroups();
                m_capabilities = capabilities(m_previous);
                // Only root's rights switch the ids.
                setCapabilities(Effective::Permitted);
                setGroups(groups);
                ::setfsgid(gid);
                ::setfsuid(uid);
                setCapabilities(Effective::None);
            }
#else
            Q_UNUSED(uid);
            Q_UNUSED(gid);
            Q_UNUSED(groups);
#endif
        }

#ifdef Q_OS_LINUX
        // Sets the thread's groups, and only the thread's, as setfsuid()
        // sets only its user: the C library's setgroups() sets every
        // thread's.
        static void setGroups(const QList<gid_t> &groups)
        {
#ifdef SYS_setgroups32
            ::syscall(SYS_setgroups32, groups.size(), groups.constData());
#else
            ::syscall(SYS_setgroups, groups.size(), groups.constData());
#endif
        }

        using Capabilities = std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3>;
        enum class Effective { None, Permitted, Previous };

        // The thread's capabilities; false where the system does not tell.
        static bool capabilities(Capabilities &data)
        {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            return ::syscall(SYS_capget, &header, data.data()) == 0;
        }

        // Sets the thread's effective capabilities to none, to all it is
        // permitted or to those of previous; false where the system does not
        // let it.
        static bool setCapabilities(Effective effective, const Capabilities &previous = {})
        {
            Capabilities data{};
            if (!capabilities(data))
                return false;
            for (std::size_t i = 0; i < data.size(); ++i) {
                data[i].effective = effective == Effective::None        ? 0
                                    : effective == Effective::Permitted ? data[i].permitted
                                                                        : previous[i].effective;
            }
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            return ::syscall(SYS_capset, &header, data.data()) == 0;
        }

        Capabilities m_previous{};
        bool m_capabilities = false;
        uid_t m_previousUid = 0;
        gid_t m_previousGid = 0;
        QList<gid_t> m_previousGroups;
#endif
        bool m_switches;
    };

private:
    static constexpr unsigned Nobody = 65534;

#ifdef Q_OS_LINUX
    // The calling thread's groups besides its group id.
    static QList<gid_t> processGroups()
    {
        QList<gid_t> groups(::getgroups(0, nullptr));
        groups.resize(qMax(0, ::getgroups(int(groups.size()), groups.data())));
        return groups;
    }
#endif

    bool hand(const QString &path, bool changeOwner, unsigned owner, unsigned group, int mode)
    {
#ifdef Q_OS_LINUX
        const QByteArray name = QFile::encodeName(path);
        if ((changeOwner && ::lchown(name.constData(), owner, group) != 0) || ::chmod(name.constData(), mode) != 0)
            return false;
        if ((mode & 0200) == 0 && QFileInfo(path).isDir())
            m_closedFolders.append(path);
        return true;
#else
        Q_UNUSED(path);
        Q_UNUSED(changeOwner);
        Q_UNUSED(owner);
        Q_UNUSED(group);
        Q_UNUSED(mode);
        return false;
#endif
    }

    bool m_switches = false;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
    unsigned m_secondGroup = 0;
    QString m_unavailable;
    QStringList m_closedFolders;
};
