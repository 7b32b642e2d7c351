#include "zivdocument.h"
#include "zivutilitiesmodel.h"
#include "zivwindow.h"

#include <QCoreApplication>
#include <QImage>

#include "widgetbenchmarks.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 50 criteria, each with an alternatives matrix of 50 alternatives, every
// judgement filled: 51 matrices of 50 rows.
std::shared_ptr<ZIVDocument> largeDocument()
{
    auto doc = std::make_shared<ZIVDocument>();
    for (int a = 0; a < 50; ++a)
        doc->alternatives << QStringLiteral("Supplier number %1").arg(a + 1);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (int c = 0; c < 50; ++c) {
        main.addItem(QStringLiteral("Criterion number %1").arg(c + 1), doc->getNewID(),
                     QStringLiteral("Notes on criterion %1").arg(c + 1));
        doc->addAlternativeMatrix(main, c);
    }
    for (const ZIVMatrixPtr &matrix : doc->getMatrixList()) {
        const qint64 n = matrix->getRowCount();
        for (qint64 i = 0; i < n; ++i)
            for (qint64 j = i + 1; j < n; ++j)
                matrix->setValue(i, j, 1 + (i * 7 + j * 3) % 9);
    }
    return doc;
}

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
