#pragma once

#include "consoleutilities.h"
#include "testfiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// What the log's tests share: file contents, a clean log between cases, and
// the table of log states that a newly shown console must reflect.
namespace LogTestSupport {

inline const QChar CR(13);

using TestFiles::fileBytes;
using TestFiles::writeFile;

// Back to the state at program start, except for the installed window maker.
inline bool resetLog()
{
    const bool closed = ConsoleUtilities::setAutoLogFile(QString());
    ConsoleUtilities::setAutoLogging(false);
    ConsoleUtilities::setConsoleTimestamp(false);
    ConsoleUtilities::setConsoleText(QString());
    return closed;
}

inline void addLogStateRows()
{
    QTest::addColumn<bool>("timestamps");
    QTest::addColumn<bool>("chooseFile");
    QTest::addColumn<bool>("logging");
    QTest::newRow("design state") << false << false << false;
    QTest::newRow("time stamps") << true << false << false;
    QTest::newRow("file, logging off") << false << true << false;
    QTest::newRow("file, logging on") << true << true << true;
    QTest::newRow("logging asked without a file") << false << false << true;
}

// Puts the log into the row's state, with the auto-log file at that path.
inline bool applyLogState(bool timestamps, bool chooseFile, bool logging, const QString &path)
{
    if (chooseFile && !ConsoleUtilities::setAutoLogFile(path))
        return false;
    ConsoleUtilities::setAutoLogging(logging);
    ConsoleUtilities::setConsoleTimestamp(timestamps);
    return true;
}

} // namespace LogTestSupport
