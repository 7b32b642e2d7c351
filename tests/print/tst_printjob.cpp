#include "errors.h"
#include "printfixtures.h"

#include <QDir>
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

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
