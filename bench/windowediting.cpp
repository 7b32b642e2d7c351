#include "basewindow.h"
#include "largedocument.h"
#include "widgetbenchmarks.h"
#include "zivdocument.h"
#include "zivgridlistbox.h"
#include "zivundomanager.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QTemporaryDir>

#include <memory>

namespace {

std::unique_ptr<ZIVWindow> openWindow(std::shared_ptr<ZIVDocument> doc)
{
    std::unique_ptr<ZIVWindow> window(BaseWindow::create<ZIVWindow>(std::move(doc)));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    return window;
}

// Save from the window: the pending text edits, the file text and the write.
void BM_SaveLargeDocument(benchmark::State &state)
{
    QTemporaryDir dir;
    const std::shared_ptr<ZIVDocument> doc = computedLargeDocument();
    doc->setFile(dir.filePath(QStringLiteral("large.brvd")));
    const auto window = openWindow(doc);
    for (auto _ : state) {
        window->setDirtyState(true);
        if (!window->save())
            state.SkipWithError("the file could not be written");
    }
}
BENCHMARK(BM_SaveLargeDocument)->Unit(benchmark::kMillisecond);

// A judgement of the main matrix changed through the grid: both copies of the
// largest record, the change and the refreshed views.
void BM_JudgementEditWithRecord(benchmark::State &state)
{
    const auto window = openWindow(computedLargeDocument());
    ZIVGridListbox *grid = window->ZIVGrid();
    qint64 value = 1;
    for (auto _ : state) {
        value = value % 9 + 1;
        grid->handleDataContextualMenu(value, 1, 2);
    }
}
BENCHMARK(BM_JudgementEditWithRecord)->Unit(benchmark::kMillisecond);

// Undo and redo of that record from the window, views included.
void BM_UndoRedoLargestRecord(benchmark::State &state)
{
    const auto window = openWindow(computedLargeDocument());
    window->ZIVGrid()->handleDataContextualMenu(9, 1, 2);
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            window->undoEdit();
        else
            window->redoEdit();
        undo = !undo;
    }
}
BENCHMARK(BM_UndoRedoLargestRecord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
