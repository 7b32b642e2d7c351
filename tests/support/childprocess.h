#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <utility>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// Child processes of a test, judged by how they end: the status a process
// ends with is where its own end reports what went wrong in it (in the
// sanitizer build, a leak found at its exit). A child is therefore asked to
// end as the system asks a program, which lets its own end run, and killed
// only when it does not end in time; either way the answer says how it ended.
// The test's own executable may be run again as a child process, for what
// only a whole process shows: the test's main hands the child's arguments to
// the child's code before Qt Test runs.
namespace ChildProcess {

// How a child ended, in the words ending() answers, for a test to compare.
inline QString exitedWith(int status)
{
    return QStringLiteral("ended with status %1").arg(status);
}

inline QString endedBySignal(int signal)
{
    return QStringLiteral("ended by signal %1").arg(signal);
}

// The name of a system call a process may wait in, after its number; the
// number alone for others.
inline QString systemCallName(long number)
{
    static const QList<std::pair<long, const char *>> Names = {
        {SYS_read, "read"},
        {SYS_write, "write"},
        {SYS_openat, "openat"},
        {SYS_ppoll, "ppoll"},
        {SYS_pselect6, "pselect6"},
        {SYS_epoll_pwait, "epoll_pwait"},
        {SYS_futex, "futex"},
        {SYS_nanosleep, "nanosleep"},
        {SYS_clock_nanosleep, "clock_nanosleep"},
        {SYS_wait4, "wait4"},
        {SYS_waitid, "waitid"},
        {SYS_connect, "connect"},
        {SYS_accept4, "accept4"},
        {SYS_recvfrom, "recvfrom"},
        {SYS_recvmsg, "recvmsg"},
        {SYS_sendto, "sendto"},
        {SYS_sendmsg, "sendmsg"},
        {SYS_flock, "flock"},
        {SYS_fcntl, "fcntl"},
        {SYS_fsync, "fsync"},
        {SYS_ioctl, "ioctl"},
        {SYS_execve, "execve"},
        {SYS_rt_sigsuspend, "rt_sigsuspend"},
        {SYS_rt_sigtimedwait, "rt_sigtimedwait"},
        {SYS_restart_syscall, "restart_syscall"},
#ifdef SYS_open
        {SYS_open, "open"},
#endif
#ifdef SYS_poll
        {SYS_poll, "poll"},
#endif
#ifdef SYS_select
        {SYS_select, "select"},
#endif
#ifdef SYS_epoll_wait
        {SYS_epoll_wait, "epoll_wait"},
#endif
#ifdef SYS_pause
        {SYS_pause, "pause"},
#endif
    };
    for (const auto &[known, name] : Names) {
        if (known == number)
            return QStringLiteral("%1 (%2)").arg(number).arg(QLatin1String(name));
    }
    return QString::number(number);
}

// A file under /proc, trimmed; empty where it cannot be read (a process that
// is gone, a file only root may read).
inline QByteArray procFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().trimmed();
}

// A thread's or process's state, as /proc/PID/stat gives it: the letter
// with its meaning, and its name.
struct TaskState
{
    QString name;
    QString state;
    // User and system time, in clock ticks.
    qint64 ticks = 0;
};

inline std::optional<TaskState> taskState(const QString &statFile)
{
    static const QMap<char, const char *> Meanings = {
        {'R', "running"},        {'S', "sleeping"}, {'D', "waiting uninterruptibly"}, {'T', "stopped"},
        {'t', "stopped by a tracer"}, {'Z', "a zombie"}, {'X', "dead"}, {'I', "idle"}};
    const QByteArray stat = procFile(statFile);
    // The name, in parentheses, may hold spaces and parentheses itself.
    const qsizetype open = stat.indexOf('(');
    const qsizetype close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 13 || fields.at(0).isEmpty())
        return std::nullopt;
    const char letter = fields.at(0).at(0);
    TaskState task;
    task.name = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    task.state = QStringLiteral("%1 (%2)").arg(QLatin1Char(letter)).arg(QLatin1String(Meanings.value(letter, "?")));
    task.ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return task;
}

// Where the running process is, as the system shows it under /proc, for a
// bound that runs out to tell why the process was late: its main thread's
// state, system call and wait channel, the processor time it has used, the
// program it runs, its kernel stack (where readable, as by root), and each
// thread's state.
inline QString whereItIs(qint64 pid)
{
    if (pid <= 0)
        return QStringLiteral("no process");
    const QString folder = QStringLiteral("/proc/%1/").arg(pid);
    const std::optional<TaskState> main = taskState(folder + QStringLiteral("stat"));
    if (!main)
        return QStringLiteral("process %1 is gone").arg(pid);
    // What tells most comes first, as a comparison that fails shows only the
    // start of a long text.
    QString where = QStringLiteral("process %1 %2: main thread %3").arg(pid).arg(main->name, main->state);
    // The number of the call the thread waits in and its arguments, -1
    // when it waits in none, or "running" when it is on a processor.
    const QByteArray call = procFile(folder + QStringLiteral("syscall"));
    bool number = false;
    const long waiting = call.split(' ').value(0).toLong(&number);
    if (number && waiting >= 0)
        where += QStringLiteral(", in system call ") + systemCallName(waiting);
    else if (number)
        where += QStringLiteral(", in no system call");
    else if (call == "running")
        where += QStringLiteral(", on a processor");
    const QByteArray channel = procFile(folder + QStringLiteral("wchan"));
    if (!channel.isEmpty() && channel != "0")
        where += QStringLiteral(", waiting in ") + QString::fromLatin1(channel);
    where += QStringLiteral("; %1 s of processor time")
                 .arg(double(main->ticks) / double(::sysconf(_SC_CLK_TCK)), 0, 'f', 2);
    // A child not yet past its exec still runs the test's program.
    const QString program = QFile::symLinkTarget(folder + QStringLiteral("exe"));
    if (!program.isEmpty())
        where += QStringLiteral("; program ") + program;
    // Lines of "[<0>] function+offset/size", innermost first.
    QStringList frames;
    const QList<QByteArray> stack = procFile(folder + QStringLiteral("stack")).split('\n');
    for (const QByteArray &line : stack) {
        const QByteArray frame = line.mid(line.indexOf(' ') + 1);
        if (!frame.isEmpty())
            frames << QString::fromLatin1(frame.left(frame.indexOf('+')));
    }
    if (!frames.isEmpty())
        where += QStringLiteral("; kernel stack ") + frames.join(QStringLiteral(" < "));
    QStringList threads;
    const QStringList tasks = QDir(folder + QStringLiteral("task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        if (const std::optional<TaskState> thread = taskState(folder + QStringLiteral("task/%1/stat").arg(task)))
            threads << QStringLiteral("%1 %2 %3").arg(task, thread->name, thread->state);
    }
    if (!threads.isEmpty())
        where += QStringLiteral("; threads: ") + threads.join(QStringLiteral(", "));
    return where;
}

inline QString whereItIs(const QProcess &child)
{
    return whereItIs(child.processId());
}

// How the child ended, or that it has not.
inline QString ending(const QProcess &child)
{
    if (child.state() != QProcess::NotRunning)
        return QStringLiteral("still running");
    // A child that never ran has no status of its own; its defaults read as
    // status 0.
    if (child.error() == QProcess::FailedToStart)
        return QStringLiteral("never started: ") + child.errorString();
    // Qt gives the number of the signal that ended a process as its code.
    return child.exitStatus() == QProcess::NormalExit ? exitedWith(child.exitCode())
                                                      : endedBySignal(child.exitCode());
}

// Sends the child the signal (SIGTERM, the system's request to end, unless
// told otherwise), waits up to the bound and answers how it ended. A child
// still running then is killed, and the answer says so.
inline QString endOnRequest(QProcess &child, int boundMs, int signal = SIGTERM)
{
    if (child.state() == QProcess::Starting)
        child.waitForStarted(boundMs);
    // A number of 0 would send the signal to the test's whole group.
    if (child.state() != QProcess::Running || child.processId() <= 0)
        return ending(child);
    ::kill(pid_t(child.processId()), signal);
    if (child.waitForFinished(boundMs))
        return ending(child);
    const QString where = whereItIs(child);
    child.kill();
    child.waitForFinished(boundMs);
    return QStringLiteral("still running %1 ms after signal %2 (%3), then killed").arg(boundMs).arg(signal).arg(where);
}

// Waits up to the bound for the child to end on its own and answers how it
// ended. A child still running then is asked to end (endOnRequest), and the
// answer says so.
inline QString awaitEnd(QProcess &child, int boundMs)
{
    if (child.waitForFinished(boundMs) || child.state() == QProcess::NotRunning)
        return ending(child);
    const QString where = whereItIs(child);
    return QStringLiteral("still running after %1 ms (%2); asked to end, %3")
        .arg(boundMs)
        .arg(where, endOnRequest(child, boundMs));
}

// The processor time, in milliseconds, that the process has used in all its
// threads; none where it is gone.
inline std::optional<qint64> processorTimeMs(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
    const std::optional<TaskState> process = taskState(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!process)
        return std::nullopt;
    static const long perSecond = ::sysconf(_SC_CLK_TCK);
    return process->ticks * 1000 / perSecond;
}

// How many times its processor bound a child waited for by
// awaitEndInProcessorTime may take of the wall's time. This is only a safety
// net against a child that waits without end and so never uses up its
// processor time: a machine busy with other work stretches a child's wall
// time by a factor no test can know, and the bound in processor time is what
// judges the child; the net lies far beyond any stretch a child that is
// still working would need to fail on its processor bound.
constexpr int WallPerProcessorTime = 4;

// Waits for the child to end on its own while it has used no more than the
// bound of processor time (in all its threads), and answers how it ended,
// so that a machine busy with other work, which only stretches the child's
// wall time, cannot end it early. A child that uses more, or that is still
// running when the safety net of wall time runs out (where none is given,
// WallPerProcessorTime times the processor bound; see there), is asked to
// end (endOnRequest), and the answer says so.
inline QString awaitEndInProcessorTime(QProcess &child, int processorBoundMs, std::optional<int> wallBoundMs = {})
{
    const int wallMs = wallBoundMs.value_or(WallPerProcessorTime * processorBoundMs);
    // How often the child's processor time is read while it runs.
    constexpr int PollMs = 100;
    QDeadlineTimer wall(wallMs);
    qint64 used = 0;
    for (;;) {
        if (child.state() == QProcess::NotRunning || child.waitForFinished(PollMs))
            return ending(child);
        // Read once the child has run a while longer: a child that ends
        // meanwhile ends as it would have unwatched.
        used = processorTimeMs(child.processId()).value_or(used);
        if (used > processorBoundMs) {
            const QString where = whereItIs(child);
            return QStringLiteral("used more than %1 ms of processor time (%2); asked to end, %3")
                .arg(processorBoundMs)
                .arg(where, endOnRequest(child, processorBoundMs));
        }
        if (wall.hasExpired()) {
            const QString where = whereItIs(child);
            return QStringLiteral("still running after %1 ms of wall time, having used only %2 ms of its %3 ms of "
                                  "processor time (%4); asked to end, %5")
                .arg(wallMs)
                .arg(used)
                .arg(processorBoundMs)
                .arg(where, endOnRequest(child, processorBoundMs));
        }
    }
}

// Waits up to the bound, the event loop running, until the child has got
// where the test says; empty when it has, else how it ended before, or where
// it was when the bound ran out.
inline QString awaitStage(const QProcess &child, const std::function<bool()> &reached, int boundMs)
{
    QDeadlineTimer deadline(boundMs);
    while (!reached()) {
        if (child.state() == QProcess::NotRunning)
            return QStringLiteral("never got there: ") + ending(child);
        if (deadline.hasExpired())
            return QStringLiteral("not there within %1 ms: %2").arg(boundMs).arg(whereItIs(child));
        QTest::qWait(50);
    }
    return QString();
}

// This environment, headless, with a home, a runtime, a settings and a
// temporary folder of the child's own under the folder (each closed to other
// users), so that the child meets no running program's channel and none of
// the user's settings. None when a folder cannot be made.
inline std::optional<QProcessEnvironment> privateEnvironment(const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QStringList variables = {QStringLiteral("HOME"), QStringLiteral("XDG_RUNTIME_DIR"),
                                   QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("TMPDIR")};
    for (const QString &variable : variables) {
        const QString path = QDir(folder).filePath(variable.toLower());
        if (!QDir().mkdir(path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return std::nullopt;
        environment.insert(variable, path);
    }
    return environment;
}

// How a child that `run` starts in a private environment (see
// privateEnvironment), under a folder of its own that lasts while `run`
// waits for it, ended; why it could not start where no such folder can be
// made.
inline QString inPrivateFolders(const std::function<QString(const QProcessEnvironment &)> &run)
{
    QTemporaryDir folders;
    if (!folders.isValid())
        return QStringLiteral("no folder for the child");
    const std::optional<QProcessEnvironment> environment = privateEnvironment(folders.path());
    if (!environment)
        return QStringLiteral("no environment for the child");
    return run(*environment);
}

// Runs this executable with the arguments, its output going with the test's,
// and answers how it ended (awaitEnd within the bound).
inline QString runSelf(QProcess &child, const QStringList &arguments, const QProcessEnvironment &environment,
                       int boundMs)
{
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    return awaitEnd(child, boundMs);
}

// What a child run with bounded memory may take: should it read a device
// without end, it runs out of memory in itself, not in the machine.
constexpr rlim_t BoundedMemory = rlim_t(1) << 30;

// Runs this executable as runSelf does, its memory bounded. The address
// sanitizer maps terabytes of shadow memory at start-up, which a bound on the
// address space refuses: under it, the sanitizer bounds the process's memory
// itself.
inline QString runSelfBounded(QProcess &child, const QStringList &arguments, QProcessEnvironment environment,
                              int boundMs)
{
#ifdef __SANITIZE_ADDRESS__
    environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS"))
                                                           + QStringLiteral(":hard_rss_limit_mb=2048"));
    return runSelf(child, arguments, environment, boundMs);
#else
    rlimit memory{};
    if (::getrlimit(RLIMIT_AS, &memory) != 0)
        return QStringLiteral("never started: the memory bound could not be read");
    const rlimit bounded{std::min(BoundedMemory, memory.rlim_max), memory.rlim_max};
    if (::setrlimit(RLIMIT_AS, &bounded) != 0)
        return QStringLiteral("never started: the memory bound could not be set");
    // Started with the bound, and waited for without it.
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForStarted(boundMs);
    if (::setrlimit(RLIMIT_AS, &memory) != 0)
        qFatal("The test's memory bound could not be given back");
    return awaitEnd(child, boundMs);
#endif
}

// The files a child that pastes reads what it pastes from, and writes what
// it shows to, in the folder it is given.
inline const QString PastedFile = QStringLiteral("pasted");
inline const QString ShownFile = QStringLiteral("shown");

// Runs this executable, its memory bounded, as a child that pastes: the
// markup written to PastedFile in the folder, which is also the child's
// working folder and holds its private settings; the child's arguments are
// the switch, the folder, "markdown" or "html" and the field's kind. How it
// ended, or why it never started.
inline QString runPastingChild(const QString &folder, const char *childSwitch, const QByteArray &markup,
                               bool markdown, const QString &field, int boundMs)
{
    QFile pasted(QDir(folder).filePath(PastedFile));
    if (!pasted.open(QIODevice::WriteOnly) || pasted.write(markup) != markup.size() || !pasted.flush())
        return QStringLiteral("never started: what to paste could not be written");
    pasted.close();
    const QString settings = QDir(folder).filePath(QStringLiteral("settings"));
    const std::optional<QProcessEnvironment> environment =
        QDir().mkdir(settings) ? privateEnvironment(settings) : std::nullopt;
    if (!environment)
        return QStringLiteral("never started: its folders could not be made");
    QProcess child;
    child.setWorkingDirectory(folder);
    const QStringList arguments = {QString::fromLatin1(childSwitch), folder,
                                   markdown ? QStringLiteral("markdown") : QStringLiteral("html"), field};
    return runSelfBounded(child, arguments, *environment, boundMs);
}

} // namespace ChildProcess
