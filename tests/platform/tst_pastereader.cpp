#include "busymachine.h"
#include "costlyhtml.h"
#include "pastereader.h"
#include "stylednesting.h"
#include "tablenesting.h"

#include <QDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <chrono>
#include <csignal>

// The program's reading process reads styled pastes as Qt reads them, is
// ended when a paste costs more than its time, and is there again for the
// next paste, whatever ended the last one.
namespace {

using namespace std::chrono_literals;

PasteReading::Request htmlRequest(const QString &html)
{
    PasteReading::Request request;
    request.text = html;
    request.textWidth = 400;
    return request;
}

// What the paste becomes inserted into an empty document.
QString inserted(const QTextDocumentFragment &fragment)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(fragment);
    return document.toHtml();
}

// The processes this one has started that have not been waited for.
QStringList childrenLeft()
{
    QStringList left;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const auto tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (children.open(QIODevice::ReadOnly))
            left += QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts);
    }
    return left;
}

bool isRunning(pid_t process)
{
    return process > 0 && ::kill(process, 0) == 0;
}

} // namespace

class TestPasteReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsQtReads_data();
    void readsAsQtReads();
    void costlyPastesAreEnded_data();
    void costlyPastesAreEnded();
    void anEndedProcessIsReplaced_data();
    void anEndedProcessIsReplaced();
    void theVerdictIsThePastesOwn();
    void requestsReadBackAsSent();
};

void TestPasteReader::readsAsQtReads_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("tablesAround");

    QTest::newRow("a small paste") << QStringLiteral("<p>Small <b>bold</b> paste</p>") << 0;
    QTest::newRow("lists and a table")
        << QStringLiteral("<ul><li>a</li><li>b</li></ul><table border=1><tr><td rowspan=2>c</td><td>d</td></tr>"
                          "<tr><td><i>e</i></td></tr></table>")
        << 0;
    QTest::newRow("a newsletter, at the top") << CostlyHtml::newsletter() << 0;
    QTest::newRow("a newsletter, in a cell of a table in a cell") << CostlyHtml::newsletter() << 2;
    QTest::newRow("a picture named") << QStringLiteral("<p>a <img src=\"/dev/zero\"> b</p>") << 0;
}

// What the process read is Qt's reading, its tables fitted to where it goes.
void TestPasteReader::readsAsQtReads()
{
    QFETCH(QString, html);
    QFETCH(int, tablesAround);

    PasteReading::Request request = htmlRequest(html);
    request.tablesAround = tablesAround;
    QTextDocumentFragment read;
    QCOMPARE(PasteReader::instance().read(request, 1min, read), PasteReader::Outcome::Read);

    QTextDocument place;
    QTextCursor at(&place);
    for (int i = 0; i < tablesAround; ++i)
        at = at.insertTable(1, 1)->cellAt(0, 0).firstCursorPosition();
    QCOMPARE(inserted(read), inserted(TableNesting::fitted(QTextDocumentFragment::fromHtml(html), at)));
}

void TestPasteReader::costlyPastesAreEnded_data()
{
    QTest::addColumn<QString>("html");

    for (const CostlyHtml::Case &costly : CostlyHtml::cases()) {
        // Those nested too deep never reach the process; those Qt reads at
        // once are read.
        if (!costly.styled && StyledNesting::ofHtml(costly.html) <= StyledNesting::Deepest)
            QTest::newRow(qPrintable(costly.name)) << costly.html;
    }
}

// A paste whose reading costs more than its time ends the process: no
// fragment, the process gone and waited for, and another ready in its place
// that reads the next paste.
void TestPasteReader::costlyPastesAreEnded()
{
    QFETCH(QString, html);

    PasteReader &reader = PasteReader::instance();
    QTextDocumentFragment read = QTextDocumentFragment::fromPlainText(QStringLiteral("left over"));
    QCOMPARE(reader.read(htmlRequest(html), 300ms, read), PasteReader::Outcome::Failed);
    QVERIFY(read.isEmpty());
    const pid_t replacement = reader.process();
    QVERIFY(isRunning(replacement));
    QCOMPARE(childrenLeft(), QStringList{QString::number(replacement)});
    QCOMPARE(reader.read(htmlRequest(QStringLiteral("<b>next</b>")), 1min, read), PasteReader::Outcome::Read);
    QCOMPARE(read.toPlainText(), QStringLiteral("next"));
}

void TestPasteReader::anEndedProcessIsReplaced_data()
{
    QTest::addColumn<int>("signal");

    QTest::newRow("killed") << int(SIGKILL);
    QTest::newRow("asked to end") << int(SIGTERM);
    QTest::newRow("stopped") << int(SIGSTOP);
}

// Whatever ended or stopped the process between pastes, the next paste is
// read by another; a stopped one is ended.
void TestPasteReader::anEndedProcessIsReplaced()
{
    QFETCH(int, signal);

    PasteReader &reader = PasteReader::instance();
    QTextDocumentFragment read;
    QCOMPARE(reader.read(htmlRequest(QStringLiteral("<b>first</b>")), 1min, read), PasteReader::Outcome::Read);
    const pid_t first = reader.process();
    QVERIFY(::kill(first, signal) == 0);
    QCOMPARE(reader.read(htmlRequest(QStringLiteral("<b>second</b>")), 1min, read), PasteReader::Outcome::Read);
    QCOMPARE(read.toPlainText(), QStringLiteral("second"));
    QVERIFY(reader.process() != first);
    QVERIFY(!isRunning(first));
    QCOMPARE(childrenLeft(), QStringList{QString::number(reader.process())});
}

// The time is the processor time the process spends on the paste: threads
// of this process that keep every core busy change nothing of what is read.
void TestPasteReader::theVerdictIsThePastesOwn()
{
    // A paste that takes Qt some tens of milliseconds, against a time that
    // would run out on the wall of a busy machine.
    QString rows;
    for (int i = 0; i < 600; ++i)
        rows += QStringLiteral("<tr><td>%1</td><td><b>w</b></td></tr>").arg(i);
    const PasteReading::Request request = htmlRequest(QStringLiteral("<table>") + rows + QStringLiteral("</table>"));
    PasteReader &reader = PasteReader::instance();
    QTextDocumentFragment read;
    QCOMPARE(reader.read(request, 1min, read), PasteReader::Outcome::Read);

    int readOnes = 0;
    {
        const BusyMachine busy;
        for (int i = 0; i < 5; ++i)
            readOnes += reader.read(request, 2s, read) == PasteReader::Outcome::Read;
    }
    QCOMPARE(readOnes, 5);
}

// A request reads back as it was sent; bytes that are no request read as
// none.
void TestPasteReader::requestsReadBackAsSent()
{
    PasteReading::Request sent = htmlRequest(QStringLiteral("<p>x</p>"));
    sent.form = PasteReading::Request::Form::Markdown;
    sent.baseUrl = QUrl(QStringLiteral("file:///home/"));
    sent.defaultStyleSheet = QStringLiteral("p { color: red }");
    sent.font = QFont(QStringLiteral("Serif"), 13);
    sent.tablesAround = 2;
    PasteReading::Request received;
    QVERIFY(PasteReading::Request::fromBytes(sent.toBytes(), received));
    QCOMPARE(received.form, sent.form);
    QCOMPARE(received.text, sent.text);
    QCOMPARE(received.baseUrl, sent.baseUrl);
    QCOMPARE(received.defaultStyleSheet, sent.defaultStyleSheet);
    QCOMPARE(received.textWidth, sent.textWidth);
    QCOMPARE(received.font, sent.font);
    QCOMPARE(received.tablesAround, sent.tablesAround);

    QVERIFY(!PasteReading::Request::fromBytes(QByteArray(), received));
    QVERIFY(!PasteReading::Request::fromBytes(sent.toBytes().chopped(1), received));
    QVERIFY(!PasteReading::Request::fromBytes(sent.toBytes() + "x", received));
}

QTEST_MAIN(TestPasteReader)
#include "tst_pastereader.moc"
