#include "busymachine.h"
#include "childprocess.h"
#include "costlyhtml.h"
#include "pastereader.h"
#include "pasterequests.h"
#include "stylednesting.h"
#include "tablenesting.h"
#include "textfield.h"
#include "watchdog.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

// The program's reading process reads styled pastes as Qt reads them, is
// ended when a paste costs more than its time, and is there again for the
// next paste, whatever ended the last one.
namespace {

using namespace std::chrono_literals;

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

// A line of /proc/PID/status, by its name, without the name.
QByteArray statusLine(pid_t process, const QByteArray &name)
{
    const QList<QByteArray> lines = ChildProcess::procFile(QStringLiteral("/proc/%1/status").arg(process)).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return QByteArray();
}

// Makes this executable run as a process that pastes through a reading
// process that does not start, named by the next argument, and ends with
// one of the statuses below.
constexpr char HungStartSwitch[] = "--hung-start";
enum HungStartStatus { Passed = 0, FirstPasteRead = 2, NextPasteNotRead = 3, ProcessLeft = 4, NoProgram = 5 };

// A program the reading processes run that hangs as it starts: an installed
// one that is broken.
constexpr char HangingProgram[] = "#!/bin/sh\nexec sleep 1000\n";

int runHungStart(const char *how)
{
    int arguments = 1;
    char name[] = "hung-start";
    char *argv[] = {name, nullptr};
    QGuiApplication application(arguments, argv);
    PasteReader &reader = PasteReader::instance();
    if (reader.process() <= 0)
        return NoProgram;
    const pid_t first = reader.process();
    QTextDocumentFragment read;
    if (reader.read(PasteRequests::html(QStringLiteral("<b>first</b>")), 1min, read) == PasteReader::Outcome::Read)
        return FirstPasteRead;
    if (qstrcmp(how, "hangs") == 0) {
        // The program mended: the one built is found again.
        QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/brevander-reader"));
    }
    if (reader.read(PasteRequests::html(QStringLiteral("<b>next</b>")), 1min, read) != PasteReader::Outcome::Read
        || read.toPlainText() != QStringLiteral("next"))
        return NextPasteNotRead;
    if (isRunning(first) || childrenLeft() != QStringList{QString::number(reader.process())})
        return ProcessLeft;
    return Passed;
}

// Makes this executable run as a process whose reading process dies, stops
// or is held by a tracer before the first paste, as named by the next
// argument, and ends with one of the statuses below.
constexpr char BeforeFirstPasteSwitch[] = "--before-first-paste";
enum BeforeFirstPasteStatus { FirstPasteStyled = 0, FirstPasteNotRead = 2, NoSetUp = 77 };

pid_t stoppedTracer(pid_t traced, bool stopTraced = false);

// Whether the process waits for a request, as /proc shows it: asleep in a
// wait for its socket.
bool waitsForRequest(pid_t process)
{
    const QByteArray call =
        ChildProcess::procFile(QStringLiteral("/proc/%1/syscall").arg(process)).split(' ').value(0);
    return statusLine(process, "State").startsWith('S') && (call == QByteArray::number(SYS_poll)
                                                            || call == QByteArray::number(SYS_ppoll));
}

int runBeforeFirstPaste(const char *how)
{
    int arguments = 1;
    char name[] = "before-first-paste";
    char *argv[] = {name, nullptr};
    QGuiApplication application(arguments, argv);
    PasteReader &reader = PasteReader::instance();
    const pid_t process = reader.process();
    if (process <= 0)
        return NoSetUp;
    pid_t tracer = 0;
    const auto release = qScopeGuard([&tracer] {
        if (tracer > 0) {
            ::kill(tracer, SIGKILL);
            ::waitpid(tracer, nullptr, 0);
        }
    });
    if (qstrcmp(how, "stopped as it starts") == 0) {
        ::kill(process, SIGSTOP);
    } else {
        // Once ready and waiting, the program's event loop running as it
        // runs in the program.
        QDeadlineTimer deadline(60s);
        while (!waitsForRequest(process)) {
            if (deadline.hasExpired())
                return NoSetUp;
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
        if (qstrcmp(how, "died") == 0) {
            ::kill(process, SIGKILL);
        } else if (qstrcmp(how, "stopped") == 0) {
            ::kill(process, SIGSTOP);
        } else {
            tracer = stoppedTracer(process, true);
            if (tracer == 0)
                return NoSetUp;
        }
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers slow a new process's start and its reading several
    // times over.
    const auto bound = TextField::LeastReadingTime * 4;
#else
    const auto bound = TextField::LeastReadingTime;
#endif
    QTextDocumentFragment read;
    if (reader.read(PasteRequests::html(QStringLiteral("<b>first</b>")), bound, read)
            != PasteReader::Outcome::Read
        || read.toPlainText() != QStringLiteral("first"))
        return FirstPasteNotRead;
    return FirstPasteStyled;
}

// A process that traces the process given, and then stops: what it traces
// cannot be waited for by its parent once ended, until the tracer lets it
// go; asked to, it stops what it traces first, which stays stopped until the
// tracer lets it go. Answers the tracer's number once it traces, or 0.
pid_t stoppedTracer(pid_t traced, bool stopTraced)
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return 0;
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        char attached = 0;
        if (::ptrace(PTRACE_SEIZE, traced, nullptr, nullptr) == 0
            && (!stopTraced
                || (::ptrace(PTRACE_INTERRUPT, traced, nullptr, nullptr) == 0
                    && ::waitpid(traced, nullptr, __WALL) == traced)))
            attached = 1;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &attached, 1);
        for (;;)
            ::raise(SIGSTOP);
    }
    ::close(ready[1]);
    char attached = 0;
    const bool traces = tracer > 0 && ::read(ready[0], &attached, 1) == 1 && attached == 1;
    ::close(ready[0]);
    if (tracer > 0 && !traces) {
        ::kill(tracer, SIGKILL);
        ::waitpid(tracer, nullptr, 0);
        return 0;
    }
    return tracer;
}

// Whether the process is stopped, as /proc shows it.
bool isStopped(pid_t process)
{
    return statusLine(process, "State").startsWith('T');
}

// The largest memory any child of this process has held as data while
// watched, in bytes.
class DataWatch
{
public:
    DataWatch()
        : m_thread([this] {
            while (!m_done.load()) {
                for (const QString &child : childrenLeft()) {
                    const QByteArray data = statusLine(pid_t(child.toInt()), "VmData");
                    m_most = std::max<qint64>(m_most.load(), data.split(' ').value(0).toLongLong() * 1024);
                }
                std::this_thread::sleep_for(5ms);
            }
        })
    {
    }

    ~DataWatch() { stop(); }

    qint64 most()
    {
        stop();
        return m_most.load();
    }

private:
    void stop()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    std::atomic<bool> m_done = false;
    std::atomic<qint64> m_most = 0;
    std::thread m_thread;
};

// The soft limit of the process's data, as /proc shows it: "unlimited" or a
// number of bytes.
QByteArray dataLimit(pid_t process)
{
    const QList<QByteArray> lines = ChildProcess::procFile(QStringLiteral("/proc/%1/limits").arg(process)).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("Max data size"))
            return line.mid(int(sizeof "Max data size")).simplified().split(' ').value(0);
    }
    return QByteArray();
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
    void fontsNamingNoFamilyAreSent_data();
    void fontsNamingNoFamilyAreSent();
    void aStartThatHangsHoldsNoPaste_data();
    void aStartThatHangsHoldsNoPaste();
    void theFirstPasteFindsAProcess_data();
    void theFirstPasteFindsAProcess();
    void aProcessThatCannotEndHoldsNoPaste();
    void anEndedProcessIsReplacedAtOnce();
    void theMemoryOfAReadingIsBounded();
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

    PasteReading::Request request = PasteRequests::html(html);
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
    QCOMPARE(reader.read(PasteRequests::html(html), 300ms, read), PasteReader::Outcome::Failed);
    QVERIFY(read.isEmpty());
    const pid_t replacement = reader.process();
    QVERIFY(isRunning(replacement));
    QCOMPARE(childrenLeft(), QStringList{QString::number(replacement)});
    QCOMPARE(reader.read(PasteRequests::html(QStringLiteral("<b>next</b>")), 1min, read), PasteReader::Outcome::Read);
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
    QCOMPARE(reader.read(PasteRequests::html(QStringLiteral("<b>first</b>")), 1min, read), PasteReader::Outcome::Read);
    const pid_t first = reader.process();
    QVERIFY(::kill(first, signal) == 0);
    QCOMPARE(reader.read(PasteRequests::html(QStringLiteral("<b>second</b>")), 1min, read), PasteReader::Outcome::Read);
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
    const PasteReading::Request request = PasteRequests::html(QStringLiteral("<table>") + rows + QStringLiteral("</table>"));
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
    PasteReading::Request sent = PasteRequests::html(QStringLiteral("<p>x</p>"));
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

// A font made from an empty name, or whose families are cleared, names no
// family at all; Qt's stream of fonts would take the first of none. Such
// fonts (a field's, the program's) are sent as fonts of the default family,
// and a paste is read with them.
void TestPasteReader::fontsNamingNoFamilyAreSent_data()
{
    QTest::addColumn<bool>("cleared");
    QTest::newRow("made from an empty name") << false;
    QTest::newRow("families cleared") << true;
}

void TestPasteReader::fontsNamingNoFamilyAreSent()
{
    QFETCH(bool, cleared);
    QFont font(cleared ? QStringLiteral("Serif") : QString(), 13);
    if (cleared)
        font.setFamilies({});
    QVERIFY(font.families().isEmpty());
    PasteReading::Request sent = PasteRequests::html(QStringLiteral("<p>a <b>b</b></p>"));
    sent.font = font;
    sent.applicationFont = font;
    sent.fixedFont = font;
    PasteReading::Request received;
    QVERIFY(PasteReading::Request::fromBytes(sent.toBytes(), received));
    QCOMPARE(received.font.pointSize(), 13);
    QCOMPARE(received.font.family(), QString());
    QTextDocumentFragment read;
    QCOMPARE(PasteReader::instance().read(sent, 1min, read), PasteReader::Outcome::Read);
    QTextDocument document;
    QTextCursor(&document).insertFragment(read);
    QCOMPARE(document.toPlainText(), QStringLiteral("a b"));
    bool bold = false;
    for (auto it = document.firstBlock().begin(); !it.atEnd(); ++it)
        bold = bold || it.fragment().charFormat().fontWeight() >= QFont::Bold;
    QVERIFY(bold);
}

void TestPasteReader::aStartThatHangsHoldsNoPaste_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("a reading program that hangs") << QStringLiteral("hangs");
}

// A process that does not become ready holds the paste no longer than it
// would hold a reading (a few seconds without progress): the paste comes in
// as text, the process is ended and waited for, and the next paste is read by
// another. The reading program that hangs is found where an installed
// program's is, beside a copy of this executable.
void TestPasteReader::aStartThatHangsHoldsNoPaste()
{
    QFETCH(QString, how);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString program = QCoreApplication::applicationFilePath();
    if (how == QStringLiteral("hangs")) {
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("libexec")));
        program = folder.filePath(QStringLiteral("bin/tst_pastereader"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QFile hanging(folder.filePath(QStringLiteral("libexec/brevander-reader")));
        QVERIFY(hanging.open(QIODevice::WriteOnly));
        QVERIFY(hanging.write(HangingProgram) > 0);
        hanging.close();
        QVERIFY(hanging.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const std::optional<QProcessEnvironment> environment = ChildProcess::privateEnvironment(folder.path());
    QVERIFY(environment);
    QProcess child;
    child.setProcessEnvironment(*environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(program, {QString::fromLatin1(HungStartSwitch), how});
    // Far longer than the few seconds the pastes may wait, far shorter than
    // the minute a paste would wait on the start's wall clock.
    QCOMPARE(ChildProcess::awaitEnd(child, 40000), ChildProcess::exitedWith(Passed));
}

void TestPasteReader::theFirstPasteFindsAProcess_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("died") << QStringLiteral("died");
    QTest::newRow("stopped") << QStringLiteral("stopped");
    QTest::newRow("stopped by a tracer that is stopped") << QStringLiteral("traced");
    QTest::newRow("stopped as it starts") << QStringLiteral("stopped as it starts");
}

// A process that died, stopped or is held stopped by a tracer before the
// program's first paste is replaced for that paste, as for any later one:
// the first paste comes in styled, within the time of a small paste.
void TestPasteReader::theFirstPasteFindsAProcess()
{
    QFETCH(QString, how);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::optional<QProcessEnvironment> environment = ChildProcess::privateEnvironment(folder.path());
    QVERIFY(environment);
    QProcess child;
    const QString ended =
        ChildProcess::runSelf(child, {QString::fromLatin1(BeforeFirstPasteSwitch), how}, *environment, 60000);
    if (ended == ChildProcess::exitedWith(NoSetUp))
        QSKIP("the reading process cannot be traced or watched here");
    QCOMPARE(ended, ChildProcess::exitedWith(FirstPasteStyled));
}

// A process killed when its time is up that cannot end (traced by a tracer
// that is stopped, which alone may let it go) holds the paste no longer than
// it takes to kill it: the paste ends while the tracer is still stopped, and
// the process is waited for once the tracer has let it go.
void TestPasteReader::aProcessThatCannotEndHoldsNoPaste()
{
    PasteReader &reader = PasteReader::instance();
    QTextDocumentFragment read;
    QCOMPARE(reader.read(PasteRequests::html(QStringLiteral("<b>first</b>")), 1min, read), PasteReader::Outcome::Read);
    const pid_t traced = reader.process();
    const pid_t tracer = stoppedTracer(traced);
    if (tracer == 0)
        QSKIP("this process may not trace its children's processes here");
    const auto release = qScopeGuard([tracer] {
        ::kill(tracer, SIGKILL);
        ::waitpid(tracer, nullptr, 0);
    });
    QTRY_VERIFY(isStopped(tracer));
    {
        const Watchdog watchdog(60s, "a paste whose process cannot end");
        QCOMPARE(reader.read(PasteRequests::html(CostlyHtml::cases().first().html), 300ms, read),
                 PasteReader::Outcome::Failed);
    }
    QVERIFY(isStopped(tracer));
    QVERIFY(reader.process() != traced);
    QCOMPARE(reader.read(PasteRequests::html(QStringLiteral("<b>next</b>")), 1min, read), PasteReader::Outcome::Read);
    QCOMPARE(read.toPlainText(), QStringLiteral("next"));

    ::kill(tracer, SIGKILL);
    ::waitpid(tracer, nullptr, 0);
    // Let go, the ended process is waited for by the next paste.
    const auto pastedAndLeft = [&] {
        reader.read(PasteRequests::html(QStringLiteral("<b>last</b>")), 1min, read);
        return childrenLeft();
    };
    QTRY_COMPARE(pastedAndLeft(), QStringList{QString::number(reader.process())});
}

// A process ended from outside between pastes is replaced as soon as the
// event loop runs, not at the next paste, which then finds one ready.
void TestPasteReader::anEndedProcessIsReplacedAtOnce()
{
    PasteReader &reader = PasteReader::instance();
    QTextDocumentFragment read;
    QCOMPARE(reader.read(PasteRequests::html(QStringLiteral("<b>first</b>")), 1min, read), PasteReader::Outcome::Read);
    const pid_t first = reader.process();
    QVERIFY(::kill(first, SIGKILL) == 0);
    QTRY_VERIFY(reader.process() != first && isRunning(reader.process()));
    QTRY_COMPARE(childrenLeft(), QStringList{QString::number(reader.process())});
}

// A paste whose reading takes more memory than the process may hold fails
// there, and comes in as text; the process never holds more. The bound is
// lowered for the test, so that the paste reaches it at once.
void TestPasteReader::theMemoryOfAReadingIsBounded()
{
#ifdef BRV_SANITIZER_EXIT_STATUS
    QSKIP("the sanitizers' build reads without a bound on memory");
#else
    PasteReader &reader = PasteReader::instance();
    QTextDocumentFragment read;
    QCOMPARE(reader.read(PasteRequests::html(QStringLiteral("<b>first</b>")), 1min, read), PasteReader::Outcome::Read);
    const QByteArray limit = dataLimit(reader.process());
    QVERIFY2(!limit.isEmpty() && limit != "unlimited", limit.constData());

    constexpr qint64 Megabytes = 256;
    qputenv("BREVANDER_READER_MEMORY_MB", QByteArray::number(Megabytes));
    const auto restore = qScopeGuard([&reader] {
        qunsetenv("BREVANDER_READER_MEMORY_MB");
        ::kill(reader.process(), SIGKILL);
    });
    ::kill(reader.process(), SIGKILL);
    QCOMPARE(reader.read(PasteRequests::html(QStringLiteral("<b>bounded</b>")), 1min, read), PasteReader::Outcome::Read);
    QCOMPARE(dataLimit(reader.process()), QByteArray::number(Megabytes << 20));
    QString costly;
    for (const CostlyHtml::Case &costlyCase : CostlyHtml::cases()) {
        if (costlyCase.name == QStringLiteral("3,000 closing tags in a style sheet"))
            costly = costlyCase.html;
    }
    QVERIFY(!costly.isEmpty());
    DataWatch data;
    QCOMPARE(reader.read(PasteRequests::html(costly.repeated(8)), 20s, read), PasteReader::Outcome::Failed);
    QVERIFY2(data.most() <= Megabytes << 20, qPrintable(QString::number(data.most())));
#endif
}

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], HungStartSwitch) == 0)
        return runHungStart(argv[2]);
    if (argc > 2 && qstrcmp(argv[1], BeforeFirstPasteSwitch) == 0)
        return runBeforeFirstPaste(argv[2]);
    QApplication application(argc, argv);
    TestPasteReader test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pastereader.moc"
