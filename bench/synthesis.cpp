#include "exporttext.h"
#include "globalpriorities.h"
#include "zivdocument.h"
#include "zivutilitiesmodel.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr qint64 Criteria = 50;
constexpr qint64 Alternatives = 50;

// The largest document the editor makes: 50 criteria, each with an
// alternatives matrix of 50 alternatives, every judgement filled: 51
// matrices of 50 rows.
std::unique_ptr<ZIVDocument> largeDocument()
{
    ZIVUtilities::initialize();
    auto doc = std::make_unique<ZIVDocument>();
    for (qint64 a = 0; a < Alternatives; ++a)
        doc->alternatives << QStringLiteral("Supplier number %1").arg(a + 1);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (qint64 c = 0; c < Criteria; ++c) {
        main.addItem(QStringLiteral("Criterion number %1").arg(c + 1), doc->getNewID(), QString());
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
