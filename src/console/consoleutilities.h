#pragma once

#include <QString>

#include <functional>

class ConsoleView;

// The process-wide diagnostic log: one text kept in memory for the whole run,
// optional time stamps, an optional auto-log file that receives every new line,
// and the console window that shows it all. Everything runs on the user-interface
// thread.
namespace ConsoleUtilities {

// Appends one line: "<time stamp>: " while time stamps are on, the message
// unchanged, then a carriage return. The line goes to the log, to the open
// console and, while auto logging is on, to the auto-log file, flushed at once.
// Never throws: a window or file that fails leaves the line in the log.
void prt(const QString &message) noexcept;

// Opens the console window on the whole log so far, or refreshes and raises the
// one that is open. Does nothing while no window library is installed.
void showConsole();

// Replaces the whole log, in memory and in the open console.
void setConsoleText(const QString &text);

// Closes the console window and forgets it. Throws NilObjectException when no
// console is open. Safe to re-enter from the window's own close handler.
void closeConsole();

// Whether lines logged from now on begin with a time stamp.
void setConsoleTimestamp(bool on);
bool getConsoleTimestamp();

// Chooses the auto-log file, or closes it when given an empty path. The new file
// is opened (created empty, replacing a file of that name) before anything
// changes; if that fails the answer is false and the log, the earlier file and
// auto logging stay as they were. Otherwise auto logging goes off, the log is
// emptied, the earlier file is closed and the console shows the new state.
bool setAutoLogFile(const QString &filePath);

// Whether new lines are written to the auto-log file (only while one is chosen).
void setAutoLogging(bool on);

// Tells the log that the file at that path was just replaced as a whole (the
// log saved over it). When it is the auto-log file, the stream still held
// writes into the file that was replaced, so it is opened again on the new
// one, and later lines follow the saved text.
void followReplacedFile(const QString &filePath);

// The whole log: its lines, each ended by a carriage return.
QString getConsoleText();
// The absolute path of the auto-log file, or empty while none is chosen.
QString getAutoLogFile();
bool getAutoLogging();
// What the console's log-file field shows for that file: "(name) absolute path".
QString autoLogFileCaption(const QString &filePath);

// The maker of console windows; the window library installs it once at start-up.
// The window made is owned by the windowing layer, not by the log.
using ConsoleWindowMaker = std::function<ConsoleView *()>;
void installConsoleWindow(ConsoleWindowMaker maker);

// Called by a console window as it is destroyed, so the log never keeps it.
void forgetConsoleWindow(const ConsoleView *window);

} // namespace ConsoleUtilities
