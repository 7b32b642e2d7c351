#include "appmenu.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// One enabling pass, as before a menu opens or a shortcut is matched, with ten
// windows showing the shared bar; the front one enables items and relabels
// Undo and Redo as a document window does.
void enablingPassTenWindows(benchmark::State &state)
{
    AppMenu &bar = AppMenu::instance();
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < 10; ++i) {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Untitled %1").arg(i + 1));
        bar.createMenuBar(window.get());
        window->resize(810, 695);
        window->show();
        QWidget *raw = window.get();
        bar.setWindowEnabler(raw, [&bar] {
            bar.enable(QStringLiteral("FileSave"));
            bar.item(QStringLiteral("EditUndo"))->setText(QStringLiteral("Undo"));
            bar.item(QStringLiteral("EditRedo"))->setText(QStringLiteral("Redo"));
            bar.item(QStringLiteral("EditUndo"))->setText(QStringLiteral("Undo Change Value"));
            bar.enable(QStringLiteral("EditUndo"));
            bar.enable(QStringLiteral("ModuleClearAllValues"));
            bar.enable(QStringLiteral("ModuleAddRow"));
        });
        windows.push_back(std::move(window));
    }
    QCoreApplication::processEvents();
    for (auto _ : state)
        bar.enableMenuItems();
    windows.clear();
}
BENCHMARK(enablingPassTenWindows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
