#include "printjob.h"

#include "errors.h"
#include "pagesetup.h"
#include "printdata.h"
#include "wholefile.h"

#include <QPdfWriter>
#include <QPrinter>

#include <exception>

namespace PrintJob {

Result run(QPaintDevice *device, const PageSetup &setup, const QString &footerText,
           const std::function<void(PrintData &)> &print)
{
    try {
        PrintData job(device, setup, footerText);
        try {
            print(job);
        } catch (const PageOutOfRangeException &) {
            // The range ended before the printout: what lies in it is printed.
        }
        job.finish();
        return {};
    } catch (const BrvError &error) {
        return {false, error.message()};
    } catch (const std::exception &error) {
        return {false, QString::fromLocal8Bit(error.what())};
    }
}

Result runOn(QPrinter &printer, const Job &job)
{
    const QString file = printer.outputFileName();
    if (printer.outputFormat() != QPrinter::PdfFormat || file.isEmpty())
        return job(&printer, PageSetup::fromPrinter(printer));

    // The printer's own PDF output opens the file itself and does not report
    // a failed write: the pages go through a file that does.
    Result result;
    QString writeError;
    const bool written = WholeFile::write(file, [&](QIODevice &out) {
        QPdfWriter pdf(&out);
        pdf.setResolution(printer.resolution());
        pdf.setPageLayout(printer.pageLayout());
        pdf.setPageRanges(printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges());
        pdf.setPdfVersion(printer.pdfVersion());
        pdf.setCreator(printer.creator());
        pdf.setTitle(printer.docName());
        result = job(&pdf, PageSetup::fromPrinter(printer));
        return result.printed;
    }, &writeError);
    if (!result.printed)
        return result;
    if (!written)
        return {false, writeError};
    return result;
}

} // namespace PrintJob
