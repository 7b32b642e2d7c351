#include "childprocess.h"
#include "pastereader.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Makes this executable run as a process that does what the sanitizers
// report, named by the next argument, and then ends with ExitStatus, the
// status several tests expect of the processes they start.
constexpr char ChildSwitch[] = "--report";
constexpr int ExitStatus = 1;
// Makes this executable run as a process that pastes through a reading
// process that makes the report named by the next argument (in the
// sanitizers' build, the reading process makes it when asked in its
// environment) within the processor time in milliseconds named by the one
// after, and then ends with ExitStatus.
constexpr char ReaderSwitch[] = "--reader-report";
constexpr int EndMs = 60000;

// Kept where the compiler cannot see through it, so that nothing it does is
// taken away.
void *volatile kept = nullptr;
volatile int largest = INT_MAX;
volatile int seen = 0;
volatile double huge = 1e300;

[[gnu::noinline]] void loseMemory()
{
    kept = std::malloc(200);
    std::memset(kept, 1, 200);
    kept = nullptr;
}

[[gnu::noinline]] int readPastTheEnd()
{
    char *const bytes = static_cast<char *>(std::malloc(16));
    kept = bytes;
    const int past = bytes[16 + largest % 2];
    std::free(bytes);
    return past;
}

[[gnu::noinline]] int overflow()
{
    return largest + 1;
}

// A double too large for the integer it is turned into, as a truncated
// length in the print code could be.
[[gnu::noinline]] int castTooLarge()
{
    return int(qint64(huge) % 2);
}

int runChild(const char *what)
{
    if (qstrcmp(what, "leak") == 0)
        loseMemory();
    else if (qstrcmp(what, "heap overflow") == 0)
        seen = readPastTheEnd();
    else if (qstrcmp(what, "undefined behaviour") == 0)
        seen = overflow();
    else if (qstrcmp(what, "float cast") == 0)
        seen = castTooLarge();
    std::exit(ExitStatus);
}

int runReaderChild(const char *what, const char *bound)
{
    qputenv("BREVANDER_READER_REPORT", what);
    int arguments = 1;
    char name[] = "reader-report";
    char *argv[] = {name, nullptr};
    QGuiApplication application(arguments, argv);
    PasteReading::Request request;
    request.text = QStringLiteral("<b>pasted</b>");
    QTextDocumentFragment read;
    PasteReader::instance().read(request, std::chrono::milliseconds(QByteArray(bound).toLongLong()), read);
    std::exit(ExitStatus);
}

#ifdef BRV_SANITIZER_EXIT_STATUS
// How this test ended, run again with the arguments given, in a home and
// folders of its own.
QString endOfSelf(const QStringList &arguments, int endMs)
{
    return ChildProcess::inPrivateFolders([&](const QProcessEnvironment &environment) {
        QProcess child;
        return ChildProcess::runSelf(child, arguments, environment, endMs);
    });
}
#endif

} // namespace

// Every report of the sanitizers fails the test in whose process it comes,
// and so does one in a process that a test starts and expects to end with a
// status of its own: the report ends it with the sanitizers' own status.
class TestSanitizerReports : public QObject
{
    Q_OBJECT

private slots:
    void reportEndsAChildWithItsOwnStatus_data();
    void reportEndsAChildWithItsOwnStatus();
    void reportOfTheReadingProcessEndsItsProgram_data();
    void reportOfTheReadingProcessEndsItsProgram();
};

void TestSanitizerReports::reportEndsAChildWithItsOwnStatus_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("reported");

    QTest::newRow("memory lost by the program's own code") << "leak" << true;
    QTest::newRow("read past the end of a block") << "heap overflow" << true;
    QTest::newRow("signed overflow") << "undefined behaviour" << true;
    QTest::newRow("double too large for an integer") << "float cast" << true;
    QTest::newRow("nothing to report") << "nothing" << false;
}

void TestSanitizerReports::reportEndsAChildWithItsOwnStatus()
{
#ifndef BRV_SANITIZER_EXIT_STATUS
    QSKIP("built without the sanitizers");
#else
    QFETCH(QString, what);
    QFETCH(bool, reported);
    QVERIFY(BRV_SANITIZER_EXIT_STATUS != ExitStatus);
    QCOMPARE(endOfSelf({QString::fromLatin1(ChildSwitch), what}, EndMs),
             ChildProcess::exitedWith(reported ? BRV_SANITIZER_EXIT_STATUS : ExitStatus));
#endif
}

void TestSanitizerReports::reportOfTheReadingProcessEndsItsProgram_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("boundMs");
    QTest::addColumn<bool>("reported");

    QTest::newRow("memory lost, found as the reading process ends with the program") << "leak" << 60000 << true;
    QTest::newRow("read past the end of a block") << "overflow" << 60000 << true;
    QTest::newRow("a report, then no progress until ended") << "stall" << 60000 << true;
    QTest::newRow("a report, then busy until the time is up") << "spin" << 2000 << true;
    QTest::newRow("nothing to report") << "" << 60000 << false;
}

// A report of the sanitizers in the reading process fails the program that
// pastes, whether the reading process ends by itself or is ended for taking
// too long, and at the program's end, where the reading process's own end
// checks for leaks.
void TestSanitizerReports::reportOfTheReadingProcessEndsItsProgram()
{
#ifndef BRV_SANITIZER_EXIT_STATUS
    QSKIP("built without the sanitizers");
#else
    QFETCH(QString, what);
    QFETCH(int, boundMs);
    QFETCH(bool, reported);
    QCOMPARE(endOfSelf({QString::fromLatin1(ReaderSwitch), what, QString::number(boundMs)}, 2 * EndMs),
             ChildProcess::exitedWith(reported ? BRV_SANITIZER_EXIT_STATUS : ExitStatus));
#endif
}

int main(int argc, char **argv)
{
    if (argc > 2 && qstrcmp(argv[1], ChildSwitch) == 0)
        return runChild(argv[2]);
    if (argc > 3 && qstrcmp(argv[1], ReaderSwitch) == 0)
        return runReaderChild(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    TestSanitizerReports test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sanitizerreports.moc"
