#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

// The test's own executable run again as a child process, for what only a
// whole process shows (how it ends). The test's main hands the child's
// arguments to the child's code before Qt Test runs.
namespace ChildProcess {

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

// Runs the executable with the arguments, its output going with the test's,
// and answers whether it ended within the bound; one that did not is killed.
inline bool runSelf(QProcess &child, const QStringList &arguments, const QProcessEnvironment &environment,
                    int boundMs)
{
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (child.waitForFinished(boundMs))
        return true;
    child.kill();
    child.waitForFinished(boundMs);
    return false;
}

} // namespace ChildProcess
