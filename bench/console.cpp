#include "consoleutilities.h"
#include "consolewindow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

namespace {

const QString Line = QStringLiteral("Row 03: 17  \"A criterion with a fairly ordinary name\"");

void resetLog()
{
    ConsoleUtilities::setAutoLogFile(QString());
    ConsoleUtilities::setAutoLogging(false);
    ConsoleUtilities::setConsoleTimestamp(false);
    ConsoleUtilities::setConsoleText(QString());
}

// One line into the log with no window and no file: what every integrity
// check and dump pays per line.
void prtMemoryOnly(benchmark::State &state)
{
    resetLog();
    ConsoleUtilities::setConsoleTimestamp(state.range(0) != 0);
    for (auto _ : state)
        ConsoleUtilities::prt(Line);
    state.SetItemsProcessed(state.iterations());
    resetLog();
}

// Each line also written and flushed to the auto-log file.
void prtAutoLog(benchmark::State &state)
{
    resetLog();
    QTemporaryDir dir;
    ConsoleUtilities::setAutoLogFile(dir.filePath(QStringLiteral("bench.log")));
    ConsoleUtilities::setAutoLogging(true);
    for (auto _ : state)
        ConsoleUtilities::prt(Line);
    state.SetItemsProcessed(state.iterations());
    resetLog();
}

// Each line appended to the open console while it already shows range(0)
// lines: the cost per line must not grow with the log.
void prtOpenConsole(benchmark::State &state)
{
    resetLog();
    for (int i = 0; i < state.range(0); ++i)
        ConsoleUtilities::prt(Line);
    ConsoleUtilities::showConsole();
    for (auto _ : state)
        ConsoleUtilities::prt(Line);
    state.SetItemsProcessed(state.iterations());
    for (QWidget *window : QApplication::topLevelWidgets())
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetLog();
}

} // namespace

BENCHMARK(prtMemoryOnly)->Arg(0)->Arg(1);
BENCHMARK(prtAutoLog);
BENCHMARK(prtOpenConsole)->Arg(100)->Arg(10000);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ConsoleWindow::install(); });
}
