#include "footertextwindow.h"
#include "matrixprint.h"
#include "pagesetup.h"
#include "printdata.h"
#include "printedmatrix.h"
#include "printjob.h"
#include "widgetbenchmarks.h"
#include "zivdocument.h"
#include "zivmatrix.h"
#include "zivutilitiesmodel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace {

// A main matrix of the most rows a matrix may have, every pair judged, with
// names long enough to cut it into bands and column pieces on letter paper.
std::shared_ptr<ZIVDocument> fullDocument()
{
    auto doc = std::make_shared<ZIVDocument>();
    const ZIVMatrixPtr main = doc->getMatrix(0);
    for (qint64 row = 0; row < ZIVMatrix::MaxRows; ++row)
        main->addItem(QStringLiteral("Criterion number %1 of the plan").arg(row + 1), doc->getNewID(), QString());
    for (qint64 row = 0; row < ZIVMatrix::MaxRows; ++row) {
        for (qint64 column = row + 1; column < ZIVMatrix::MaxRows; ++column)
            main->setValue(row, column, 1 + (row * 7 + column * 3) % 9);
    }
    return doc;
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// The whole File Print job of the 50-row matrix into a PDF file: texts taken
// from the matrix, every page laid out and drawn, the file written; at the
// page setup's own 72 dots per inch and at a printer's 1200.
void printFullMatrix(benchmark::State &state)
{
    const std::shared_ptr<ZIVDocument> doc = fullDocument();
    ZIVMatrix &main = *doc->getMatrix(0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("matrix.pdf"));
    for (auto _ : state) {
        QPrinter printer;
        printer.setResolution(int(state.range(0)));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        const PrintJob::Result result =
            PrintJob::run(&printer, PageSetup::fromPrinter(printer), doc->getFooterText(), [&main](PrintData &pd) {
                MatrixPrint::printMatrix(pd, PrintedMatrix::fromMatrix(main, true, false), QStringLiteral("Plan"));
            });
        if (!result.printed)
            state.SkipWithError(qPrintable(result.error));
    }
    state.counters["pages"] = pdfPages(path);
}

// A one-line paste of the given megabytes into the Footer Text sheet, as the
// user's Ctrl+V brings it, and the field drawn: what it keeps is laid out.
void pasteIntoFooterSheet(benchmark::State &state)
{
    const QString paste = QStringLiteral("paste, ").repeated(int(state.range(0) << 20) / 7);
    QGuiApplication::clipboard()->setText(paste);
    qsizetype kept = 0;
    for (auto _ : state) {
        FooterTextWindow sheet(QStringLiteral("Acme"));
        sheet.show();
        QLineEdit *field = sheet.FooterTextField();
        field->end(false);
        field->paste();
        field->repaint();
        kept = field->text().size();
    }
    state.counters["kept"] = double(kept);
}

} // namespace

BENCHMARK(printFullMatrix)->Arg(72)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK(pasteIntoFooterSheet)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { ZIVUtilities::initialize(); });
}
