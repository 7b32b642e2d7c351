#include "appmenu.h"
#include "basewindow.h"
#include "zivwindow.h"

#include <QApplication>
#include <QPointer>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One enabling pass, as before a menu opens or a shortcut is matched, with ten
// document windows open: the application's share (with the Window menu of ten
// entries) and the front window's.
void enablingPassTenWindows(benchmark::State &state)
{
    std::vector<QPointer<ZIVWindow>> windows;
    for (int i = 0; i < 10; ++i)
        windows.emplace_back(BaseWindow::create<ZIVWindow>(nullptr));
    QCoreApplication::processEvents();
    AppMenu &menus = AppMenu::instance();
    for (auto _ : state)
        menus.enableMenuItems();
    for (const QPointer<ZIVWindow> &window : windows) {
        if (window) {
            window->setWindowModified(false);
            window->close();
        }
    }
    QCoreApplication::processEvents();
}
BENCHMARK(enablingPassTenWindows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
