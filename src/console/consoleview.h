#pragma once

#include <QString>

// What the diagnostic log needs of its console window. The window library
// implements it and installs a maker with ConsoleUtilities::installConsoleWindow,
// so code that links Qt Core alone can still open the console.
class ConsoleView
{
public:
    // Tells the log to forget this window, however it goes away.
    virtual ~ConsoleView();

    // Adds one line at the end of the shown log, leaving the text before it alone.
    virtual void appendLine(const QString &line) = 0;
    // Shows this text as the whole log.
    virtual void setOutputText(const QString &text) = 0;
    virtual void setTimestampsChecked(bool checked) = 0;
    virtual void setLogOutputChecked(bool checked) = 0;
    // Names the auto-log file (empty for none); "Log output" and the file's
    // "Close" are enabled exactly while a file is chosen.
    virtual void setAutoLogFileShown(const QString &fileText, bool fileChosen) = 0;
    virtual void showView() = 0;
    // Asks the window to close; a window already closing ignores the request.
    virtual void closeView() = 0;
};
