#include "zivdocument.h"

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
    auto doc = std::make_unique<ZIVDocument>();
    doc->goal = QStringLiteral("Choose the supplier for the next five years of parts and service");
    for (qint64 a = 0; a < Alternatives; ++a)
        doc->alternatives << QStringLiteral("Supplier number %1").arg(a + 1);
    ZIVMatrix &main = *doc->getMatrix(0);
    for (qint64 c = 0; c < Criteria; ++c) {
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

void writeLargeDocument(benchmark::State &state)
{
    const auto doc = largeDocument();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QString text = doc->getXMLData();
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(state.iterations() * bytes);
}

void readLargeDocument(benchmark::State &state)
{
    const QString text = largeDocument()->getXMLData();
    for (auto _ : state) {
        ZIVDocument doc;
        if (!doc.parseData(text))
            state.SkipWithError("the document did not read back");
        benchmark::DoNotOptimize(doc.getNumberOfMatrices());
    }
    state.counters["bytes"] = double(text.size());
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(writeLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(readLargeDocument)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
