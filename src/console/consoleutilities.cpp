#include "consoleutilities.h"

#include "applicationbound.h"
#include "consoleview.h"
#include "errors.h"
#include "qsmisc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace ConsoleUtilities {

namespace {

// One for the process. The auto-log file goes with the application object; a
// process ended by exit() leaves it to the system, which loses nothing, as
// every line is flushed when it is logged.
struct LogState
{
    ConsoleWindowMaker maker;
    ConsoleView *console = nullptr;
    QString consoleText;
    bool useTimestamp = false;
    QString autoLogConsoleFile;
    ApplicationBound<QFile> autoFileStream;
    bool autoLog = false;
};

LogState &state()
{
    static LogState s;
    return s;
}

QString stampedLine(const QString &message, bool withStamp)
{
    QString line;
    if (withStamp) {
        // A clock that fails must not cost the message itself.
        try {
            line = QSMisc::getTimeStamp(QSMisc::getCurrentDate(), true) + QStringLiteral(": ");
        } catch (...) {
            line.clear();
        }
    }
    line += message;
    line += QChar(13);
    return line;
}

// The log-file field and the controls that need a file, from the held stream.
void showAutoLogFileState(ConsoleView &console)
{
    const LogState &s = state();
    if (s.autoFileStream)
        console.setAutoLogFileShown(autoLogFileCaption(s.autoLogConsoleFile), true);
    else
        console.setAutoLogFileShown(QString(), false);
}

} // namespace

void prt(const QString &message) noexcept
{
    try {
        LogState &s = state();
        const QString line = stampedLine(message, s.useTimestamp);
        s.consoleText += line;
        if (s.console) {
            // The log is what callers rely on; a window that fails to follow
            // it is brought back in line by the next showConsole.
            try {
                s.console->appendLine(line);
            } catch (...) {
            }
        }
        if (s.autoLog && s.autoFileStream) {
            // Flushed per line so the file holds everything up to a crash.
            s.autoFileStream->write(line.toUtf8());
            s.autoFileStream->flush();
        }
    } catch (...) {
        // Integrity checks and dumps log from deep inside the model; losing a
        // line is better than unwinding through them.
    }
}

void showConsole()
{
    LogState &s = state();
    if (!s.console) {
        if (!s.maker)
            return;
        s.console = s.maker();
        if (!s.console)
            return;
    }
    ConsoleView *console = s.console;
    console->setOutputText(s.consoleText);
    console->setTimestampsChecked(getConsoleTimestamp());
    showAutoLogFileState(*console);
    console->setLogOutputChecked(s.autoLog && s.autoFileStream);
    console->showView();
}

void setConsoleText(const QString &text)
{
    LogState &s = state();
    s.consoleText = text;
    if (s.console)
        s.console->setOutputText(text);
}

void closeConsole()
{
    LogState &s = state();
    if (!s.console)
        throw NilObjectException(QStringLiteral("The console window is not open."));
    s.console->closeView();
    s.console = nullptr;
}

void setConsoleTimestamp(bool on)
{
    state().useTimestamp = on;
}

bool getConsoleTimestamp()
{
    return state().useTimestamp;
}

bool setAutoLogFile(const QString &filePath)
{
    LogState &s = state();
    std::unique_ptr<QFile> stream;
    if (!filePath.isEmpty()) {
        stream = std::make_unique<QFile>(filePath);
        if (!stream->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
    }

    s.autoLog = false;
    if (s.console)
        s.console->setLogOutputChecked(false);
    setConsoleText(QString());

    // Replacing the stream closes the earlier file.
    s.autoFileStream.reset(stream.release());
    s.autoLogConsoleFile = s.autoFileStream ? QFileInfo(filePath).absoluteFilePath() : QString();
    if (s.console)
        showAutoLogFileState(*s.console);
    return true;
}

void setAutoLogging(bool on)
{
    state().autoLog = on;
}

void followReplacedFile(const QString &filePath)
{
    LogState &s = state();
    if (!s.autoFileStream)
        return;
    const QString replaced = QFileInfo(filePath).canonicalFilePath();
    if (replaced.isEmpty() || replaced != QFileInfo(s.autoLogConsoleFile).canonicalFilePath())
        return;
    auto stream = std::make_unique<QFile>(s.autoLogConsoleFile);
    if (!stream->open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    s.autoFileStream.reset(stream.release());
}

QString getConsoleText()
{
    return state().consoleText;
}

QString getAutoLogFile()
{
    return state().autoLogConsoleFile;
}

bool getAutoLogging()
{
    return state().autoLog;
}

QString autoLogFileCaption(const QString &filePath)
{
    const QFileInfo info(filePath);
    return QStringLiteral("(") + info.fileName() + QStringLiteral(") ")
        + QDir::toNativeSeparators(info.absoluteFilePath());
}

void installConsoleWindow(ConsoleWindowMaker maker)
{
    state().maker = std::move(maker);
}

void forgetConsoleWindow(const ConsoleView *window)
{
    LogState &s = state();
    if (s.console == window)
        s.console = nullptr;
}

} // namespace ConsoleUtilities
