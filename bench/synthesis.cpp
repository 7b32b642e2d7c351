#include "exporttext.h"
#include "globalpriorities.h"
#include "largedocument.h"
#include "zivdocument.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The synthesis as the window runs it after a display change: every matrix
// already computed, so this is the walk and the sums.
void synthesisComputed(benchmark::State &state)
{
    const auto doc = largeDocument();
    GlobalPriorities::calculateGlobalPriorities(*doc, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(GlobalPriorities::calculateGlobalPriorities(*doc, false));
}

// After one judgement: the changed alternatives matrix is computed again.
void synthesisAfterAJudgement(benchmark::State &state)
{
    const auto doc = largeDocument();
    const ZIVMatrixPtr changed = doc->getMatrix(0)->getAlternativeMatrix(7);
    GlobalPriorities::calculateGlobalPriorities(*doc, true);
    for (auto _ : state) {
        changed->makeDirty();
        benchmark::DoNotOptimize(GlobalPriorities::calculateGlobalPriorities(*doc, true));
    }
}

// A document just read: all 51 matrices wait for their first computation.
void synthesisAllMarked(benchmark::State &state)
{
    const auto doc = largeDocument();
    const auto matrices = doc->getMatrixList();
    for (auto _ : state) {
        for (const ZIVMatrixPtr &matrix : matrices)
            matrix->makeDirty();
        benchmark::DoNotOptimize(GlobalPriorities::calculateGlobalPriorities(*doc, true));
    }
}

void exportAllMatrices(benchmark::State &state)
{
    const auto doc = largeDocument();
    qint64 characters = 0;
    for (auto _ : state) {
        const QString text = ExportText::allMatrices(*doc, true, QStringLiteral(","));
        characters = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["characters"] = double(characters);
}

} // namespace

BENCHMARK(synthesisComputed)->Unit(benchmark::kMicrosecond);
BENCHMARK(synthesisAfterAJudgement)->Unit(benchmark::kMicrosecond);
BENCHMARK(synthesisAllMarked)->Unit(benchmark::kMillisecond);
BENCHMARK(exportAllMatrices)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
