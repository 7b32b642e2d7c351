#include "largedocument.h"
#include "zivdocument.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr double MiB = 1024.0 * 1024.0;

// The largest document, with a goal as well so that its file holds every
// kind of text.
std::unique_ptr<ZIVDocument> largeDocumentWithGoal()
{
    auto doc = largeDocument();
    doc->goal = QStringLiteral("Choose the supplier for the next five years of parts and service");
    return doc;
}

// Gives the matrix two judged rows, each refined by a submatrix of the same
// kind until the depth is used up; the last level's rows get alternatives
// matrices.
void addSmallLevel(ZIVDocument &doc, ZIVMatrix &matrix, int depth)
{
    for (int row = 0; row < 2; ++row) {
        const QString name = QStringLiteral("Row %1").arg(doc.nextId);
        matrix.addItem(name, doc.getNewID(), QString());
        if (depth == 0) {
            doc.addAlternativeMatrix(matrix, row)->setValue(0, 1, 5);
            continue;
        }
        const qint64 id = doc.getNewID();
        auto sub = std::make_shared<ZIVMatrix>(&doc, id, matrix.getId(), row, name);
        doc.addMatrix(id, sub);
        matrix.setChild(id, row);
        addSmallLevel(doc, *sub, depth - 1);
    }
    matrix.setValue(0, 1, 3);
}

// Some 20 MB of text: a hierarchy 15 levels deep of two-row matrices, some
// 98,000 matrices and 200,000 row elements.
std::unique_ptr<ZIVDocument> manySmallMatricesDocument()
{
    auto doc = std::make_unique<ZIVDocument>();
    doc->goal = QStringLiteral("A deep hierarchy of small matrices");
    doc->alternatives << QStringLiteral("First") << QStringLiteral("Second");
    addSmallLevel(*doc, *doc->getMatrix(0), 14);
    return doc;
}

// The process's resident memory and its peak since the last reset, in bytes.
struct Resident
{
    double now = 0;
    double peak = 0;
};

Resident resident()
{
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        double kib = 0;
        if (key == "VmRSS:" && status >> kib)
            r.now = kib * 1024;
        else if (key == "VmHWM:" && status >> kib)
            r.peak = kib * 1024;
    }
    return r;
}

// Hands freed memory back first, so that what the next step allocates shows
// in the resident size rather than reusing pages already counted.
void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Opens the file's bytes as the application does, and reports the peak memory
// of the reading above what the process held before, the memory the model
// keeps, and the peak above the model as a multiple of the file size. A file
// expected to read holds `matrices` matrices once read; one expected to be
// refused (matrices < 0) leaves the main matrix alone.
void readFile(benchmark::State &state, const QByteArray &bytes, qint64 matrices, bool snapshot = false)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("document.brvd"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            state.SkipWithError("the document could not be written");
            return;
        }
    }
    double peak = 0;
    double model = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeak();
        const double before = resident().now;
        state.ResumeTiming();
        auto doc = std::make_unique<ZIVDocument>(path);
        // A window made for the document stores its text as the first
        // snapshot before it shows.
        if (snapshot)
            benchmark::DoNotOptimize(doc->getXMLBytes().size());
        state.PauseTiming();
        const Resident after = resident();
        const bool refused = !doc->loadSucceeded() && doc->getNumberOfMatrices() == 1;
        if (matrices < 0 ? !refused : !doc->loadSucceeded() || doc->getNumberOfMatrices() != matrices)
            state.SkipWithError("the document did not read as expected");
        peak = std::max(peak, after.peak - before);
        model = std::max(model, after.now - before);
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(bytes.size()) / MiB;
    state.counters["peak_MB"] = peak / MiB;
    state.counters["model_MB"] = model / MiB;
    state.counters["above_model_x_file"] = (peak - model) / double(bytes.size());
    state.counters["peak_x_file"] = peak / double(bytes.size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void readFile(benchmark::State &state, const ZIVDocument &source, bool snapshot = false)
{
    readFile(state, source.getXMLBytes(), source.getNumberOfMatrices(), snapshot);
}

// A small document whose main matrix element carries `count` attributes more
// than its own, as a hostile file might.
QByteArray manyAttributesFile(int count)
{
    ZIVDocument doc;
    QByteArray bytes = doc.getXMLData().toUtf8();
    QByteArray extra;
    for (int i = 0; i < count; ++i)
        extra += " a" + QByteArray::number(i) + "=\"x\"";
    bytes.insert(bytes.indexOf("<matrix ") + 7, extra);
    return bytes;
}

// A document whose main matrix name fills a file of about 50 MB.
std::unique_ptr<ZIVDocument> longNameDocument()
{
    auto doc = std::make_unique<ZIVDocument>();
    doc->getMatrix(0)->setMatrixName(QString(50 * 1000 * 1000 / 4 * 3, QLatin1Char('n')));
    return doc;
}

// A document whose goal, written in lines, fills a file of about 50 MB.
std::unique_ptr<ZIVDocument> longGoalDocument()
{
    auto doc = std::make_unique<ZIVDocument>();
    doc->goal = QString(50 * 1000 * 1000 / 4 * 3, QLatin1Char('g'));
    return doc;
}

void writeLargeDocument(benchmark::State &state)
{
    const auto doc = largeDocumentWithGoal();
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
    const QString text = largeDocumentWithGoal()->getXMLData();
    for (auto _ : state) {
        ZIVDocument doc;
        if (!doc.parseData(text))
            state.SkipWithError("the document did not read back");
        benchmark::DoNotOptimize(doc.getNumberOfMatrices());
    }
    state.counters["bytes"] = double(text.size());
    state.SetBytesProcessed(state.iterations() * text.size());
}

// Target: under 20 ms.
void openLargeDocument(benchmark::State &state)
{
    readFile(state, *largeDocumentWithGoal());
}

// Targets: under 2 s, and a peak under 200 MB and under ten times the file
// size above the model.
void openManySmallMatrices(benchmark::State &state)
{
    readFile(state, *manySmallMatricesDocument());
}

// The 1.8 MB file of one element with 160,000 attributes, refused unread.
// Targets: under 2 s, and a peak under ten times the file size.
void openManyAttributes(benchmark::State &state)
{
    readFile(state, manyAttributesFile(160000), -1);
}

// A 50 MB matrix name, read whole. Targets: under 2 s, and a peak under ten
// times the file size.
void openLongName(benchmark::State &state)
{
    readFile(state, *longNameDocument());
}

// The same goal, and what a window on each does before it shows: the read and
// the text of its first snapshot. Target: under 2 s.
void openLongGoal(benchmark::State &state)
{
    readFile(state, *longGoalDocument());
}

void windowOnLongName(benchmark::State &state)
{
    readFile(state, *longNameDocument(), true);
}

void windowOnLongGoal(benchmark::State &state)
{
    readFile(state, *longGoalDocument(), true);
}

} // namespace

BENCHMARK(writeLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(readLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(openLargeDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(openManySmallMatrices)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openManyAttributes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openLongName)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(openLongGoal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(windowOnLongName)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(windowOnLongGoal)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
