#include "errors.h"
#include "printfixtures.h"
#include "testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace PrintFixtures;

namespace {

// A printer that stops being able to start sheets after a number of them.
class FailingPrinter : public QPrinter
{
public:
    explicit FailingPrinter(int sheets) : m_sheets(sheets) {}
    bool newPage() override
    {
        if (++m_started >= m_sheets)
            return false;
        return QPrinter::newPage();
    }

private:
    int m_sheets;
    int m_started = 0;
};

} // namespace

class TestPrintJob : public QObject
{
    Q_OBJECT

private slots:
    void printerFailingMidJob();
    void printerThatCannotBegin();
    void errorWhilePrinting();
    void endOfRangeIsNoFailure();
    void lastWriteFailingKeepsTheOldFile();

private:
    QTemporaryDir m_dir;
};

// A sheet the printer cannot start ends the job as failed with the printer's
// reason; the pages before it were drawn.
void TestPrintJob::printerFailingMidJob()
{
    FailingPrinter printer(2);
    PrintTest::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("failing.pdf")), QSizeF(612, 792));
    int pagesStarted = 0;
    const auto print = [&](PrintData &pd) {
        for (int page = 0; page < 5; ++page) {
            pd.nextNewPage(QStringLiteral("Title"));
            ++pagesStarted;
        }
    };
    const PrintJob::Result result = PrintJob::run(&printer, PageSetup::fromPrinter(printer), QString(), print);
    QVERIFY(!result.printed);
    QVERIFY(result.error.contains(QStringLiteral("page 3")));
    QCOMPARE(pagesStarted, 2);
}

void TestPrintJob::printerThatCannotBegin()
{
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("missing/folder/out.pdf")), QSizeF(612, 792));
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    const PrintJob::Result result = printMatrix(printer, numberedMatrix(3));
    QVERIFY(!result.printed);
    QVERIFY(!result.error.isEmpty());
}

// An error of the drawing itself fails the job instead of vanishing.
void TestPrintJob::errorWhilePrinting()
{
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, m_dir.filePath(QStringLiteral("error.pdf")), QSizeF(612, 792));
    const auto print = [](PrintData &pd) {
        pd.nextNewPage(QStringLiteral("Title"));
        throw KeyNotFoundException(QStringLiteral("No such matrix."));
    };
    const PrintJob::Result result = PrintJob::run(&printer, PageSetup::fromPrinter(printer), QString(), print);
    QVERIFY(!result.printed);
    QCOMPARE(result.error, QStringLiteral("No such matrix."));
}

void TestPrintJob::endOfRangeIsNoFailure()
{
    const QString file = m_dir.filePath(QStringLiteral("range.pdf"));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, QSizeF(612, 792), 18, 1, 2);
    const auto print = [](PrintData &pd) {
        for (int page = 0; page < 5; ++page)
            pd.nextNewPage(QStringLiteral("Title"));
    };
    const PrintJob::Result result = PrintJob::run(&printer, PageSetup::fromPrinter(printer), QString(), print);
    QVERIFY(result.printed);
    QVERIFY(result.error.isEmpty());
    QCOMPARE(PrintTest::pageCount(file), 2);
}

// A disk that fills up with the printout's last bytes fails the job and leaves
// the earlier file whole. How many bytes the pages take depends on the fonts
// they embed, so the disk's room is found by printing them once. The same
// pages printed again need not take the same bytes (the order in which the
// font subsets are written, the minute in the footer), so the disk falls
// short of the first printout by more than such a difference.
void TestPrintJob::lastWriteFailingKeepsTheOldFile()
{
    const PrintedMatrix m = numberedMatrix(3);
    const auto job = [&m](QPaintDevice *device, const PageSetup &setup) {
        return PrintJob::run(device, setup, QString(),
                             [&m](PrintData &pd) { MatrixPrint::printMatrix(pd, m, QStringLiteral("Decision")); });
    };
    QTemporaryDir sizing;
    const QString whole = sizing.filePath(QStringLiteral("whole.pdf"));
    QPrinter measuring;
    PrintTest::setUpPdfPrinter(measuring, whole, QSizeF(612, 792));
    QVERIFY(PrintJob::runOn(measuring, job).printed);
    const qint64 size = QFileInfo(whole).size();
    constexpr qint64 shortBy = 1024;
    QVERIFY(size > 2 * shortBy);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray old = "%PDF-1.4 the earlier printout, which must survive";
    QVERIFY(TestFiles::writeFile(file, old));
    QPrinter printer;
    PrintTest::setUpPdfPrinter(printer, file, QSizeF(612, 792));
    PrintJob::Result result;
    {
        const PrintTest::FileSizeLimit full(rlim_t(size - shortBy));
        result = PrintJob::runOn(printer, job);
    }
    QVERIFY(!result.printed);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("report.pdf")});
    QCOMPARE(TestFiles::fileBytes(file), old);
}

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
