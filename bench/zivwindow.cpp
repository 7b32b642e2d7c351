#include "largedocument.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QCoreApplication>
#include <QImage>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One whole window: built, opened, shown and painted once, then destroyed
// (the destruction is outside the measured time).
void constructWindow(benchmark::State &state, const std::shared_ptr<ZIVDocument> &doc)
{
    QImage target(810, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<ZIVWindow> window(BaseWindow::create<ZIVWindow>(doc));
        window->render(&target);
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void newWindow(benchmark::State &state)
{
    constructWindow(state, nullptr);
}

void windowOnLargeDocument(benchmark::State &state)
{
    constructWindow(state, largeDocument());
}

} // namespace

BENCHMARK(newWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(windowOnLargeDocument)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
