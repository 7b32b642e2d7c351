#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

ZIVMatrixPtr filledMatrix(ZIVDocument &doc, bool chain)
{
    auto m = doc.getMatrix(0);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> judgement(1, 9);
    for (int i = 0; i < 50; ++i)
        m->addItem(QStringLiteral("R%1").arg(i), doc.getNewID(), QString());
    for (int i = 0; i < 50; ++i)
        for (int j = i + 1; j < 50; ++j)
            if (!chain || j == i + 1)
                m->setValue(i, j, chain ? 9 : judgement(random));
    return m;
}

void computeMatrix(benchmark::State &state, bool chain)
{
    ZIVUtilities::initialize();
    ZIVDocument doc;
    auto m = filledMatrix(doc, chain);
    for (auto _ : state) {
        m->makeDirty();
        m->computeMatrix();
        benchmark::DoNotOptimize(m->getConsistencyRatio());
    }
}

// The bare cost the computation is measured against: one squaring.
void squaring(benchmark::State &state)
{
    ZIVDocument doc;
    auto m = filledMatrix(doc, false);
    NumericMatrix grid = m->cloneGrid();
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.power2());
}

void unmarkedMatrix(benchmark::State &state)
{
    ZIVUtilities::initialize();
    ZIVDocument doc;
    auto m = filledMatrix(doc, false);
    m->computeMatrix();
    for (auto _ : state) {
        m->computeMatrix();
        benchmark::DoNotOptimize(m->getConsistencyRatio());
    }
}

} // namespace

BENCHMARK_CAPTURE(computeMatrix, full_50_rows_random, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(computeMatrix, chain_50_rows_of_9s, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(squaring)->Unit(benchmark::kMicrosecond);
BENCHMARK(unmarkedMatrix);

BENCHMARK_MAIN();
