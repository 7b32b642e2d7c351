#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <csignal>
#include <optional>
#include <sys/types.h>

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
    child.kill();
    child.waitForFinished(boundMs);
    return QStringLiteral("still running %1 ms after signal %2, then killed").arg(boundMs).arg(signal);
}

// Waits up to the bound for the child to end on its own and answers how it
// ended. A child still running then is asked to end (endOnRequest), and the
// answer says so.
inline QString awaitEnd(QProcess &child, int boundMs)
{
    if (child.waitForFinished(boundMs) || child.state() == QProcess::NotRunning)
        return ending(child);
    return QStringLiteral("still running after %1 ms; asked to end, %2").arg(boundMs).arg(endOnRequest(child, boundMs));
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

} // namespace ChildProcess
