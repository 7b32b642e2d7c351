#include "childprocess.h"
#include "pastereader.h"
#include "pasterequests.h"
#include "terminationsignal.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSet>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// The reading process among the others of the system: read for a program
// that is the first process of its namespace, started and ended by a program
// that ignores SIGCHLD without touching a process that is not its own,
// holding no descriptor of the program's but its socket, in a session of its
// own.
namespace {

using namespace std::chrono_literals;

// Makes this executable run as a process that pastes, in the way named by
// the switch, and ends with one of the statuses below.
constexpr char PasteSwitch[] = "--paste";
constexpr char SigchldSwitch[] = "--paste-ignoring-sigchld";
enum Status { Passed = 0, NotRead = 2, OtherProcessEnded = 3, NoSetUp = 77 };

constexpr int EndMs = 60000;

bool pastesStyled(const QString &word)
{
    QTextDocumentFragment read;
    return PasteReader::instance().read(PasteRequests::html(QStringLiteral("<b>%1</b>").arg(word)), 1min, read)
               == PasteReader::Outcome::Read
        && read.toPlainText() == word;
}

int runPaste()
{
    return pastesStyled(QStringLiteral("styled")) ? Passed : NotRead;
}

// Whether the process is gone or ended, as /proc shows it.
bool hasEnded(pid_t process)
{
    const std::optional<ChildProcess::TaskState> state =
        ChildProcess::taskState(QStringLiteral("/proc/%1/stat").arg(process));
    return !state || state->state.startsWith(QLatin1Char('Z'));
}

// Runs in a process namespace of its own, where this process sets the
// number the next process takes: the ended reading process's, should it
// be free, goes to a process of this one's that must be left alone.
int runPasteIgnoringSigchld()
{
    ::signal(SIGCHLD, SIG_IGN);
    PasteReader &reader = PasteReader::instance();
    if (!pastesStyled(QStringLiteral("first")))
        return NotRead;
    const pid_t ended = reader.process();
    ::kill(ended, SIGKILL);
    for (int i = 0; i < 1000 && !hasEnded(ended); ++i)
        ::usleep(10'000);
    QFile lastNumber(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
    if (!lastNumber.open(QIODevice::WriteOnly) || lastNumber.write(QByteArray::number(ended - 1)) <= 0
        || !lastNumber.flush())
        return NoSetUp;
    lastNumber.close();
    const pid_t other = ::fork();
    if (other == 0) {
        for (;;)
            ::pause();
    }
    if (other < 0)
        return NoSetUp;
    const bool read = pastesStyled(QStringLiteral("second"));
    const bool otherEnded = ::kill(other, 0) != 0;
    ::kill(other, SIGKILL);
    if (!read)
        return NotRead;
    return otherEnded ? OtherProcessEnded : Passed;
}

// Whether a process namespace of this user's own can be made here.
bool namespacesWork()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--pid"), QStringLiteral("--fork"),
                                            QStringLiteral("--map-root-user"), QStringLiteral("true")});
    return probe.waitForFinished(EndMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// The sockets and pipes a process holds, by descriptor, as /proc names them.
QMap<int, QString> socketsAndPipes(pid_t process)
{
    QMap<int, QString> held;
    const QDir folder(QStringLiteral("/proc/%1/fd").arg(process));
    for (const QString &name : folder.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(folder.filePath(name));
        if (target.contains(QStringLiteral("socket:[")) || target.contains(QStringLiteral("pipe:[")))
            held.insert(name.toInt(), target.mid(target.lastIndexOf(u'/') + 1));
    }
    return held;
}

// How this test run as the first process of a new namespace, doing what the
// switch names, ended.
QString inNamespace(const char *what)
{
    return ChildProcess::inPrivateFolders([what](const QProcessEnvironment &environment) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--map-root-user"),
                     QCoreApplication::applicationFilePath(), QString::fromLatin1(what)});
        return ChildProcess::awaitEnd(child, EndMs);
    });
}

} // namespace

class TestReaderProcess : public QObject
{
    Q_OBJECT

private slots:
    void readsForTheFirstProcessOfANamespace();
    void signalsNoProcessButItsOwn();
    void holdsNoDescriptorOfTheProgram();
    void isASessionOfItsOwn();
};

// A program that is the first process of its namespace (the main process of
// a container without an init) pastes styled text: its reading process, whose
// parent's number is 1, does not take itself for one whose parent ended.
void TestReaderProcess::readsForTheFirstProcessOfANamespace()
{
    if (!namespacesWork())
        QSKIP("no process namespace can be made here (unshare --pid --map-root-user)");
    QCOMPARE(inNamespace(PasteSwitch), ChildProcess::exitedWith(Passed));
}

// A program started with SIGCHLD ignored (as some launchers start it) has
// its reading process ended from outside and, when its number goes to
// another process of the program's, ends and waits for its own process
// alone: the other goes on, and the paste is read by a new reading process.
void TestReaderProcess::signalsNoProcessButItsOwn()
{
    if (!namespacesWork())
        QSKIP("no process namespace can be made here (unshare --pid --map-root-user)");
    const QString ended = inNamespace(SigchldSwitch);
    if (ended == ChildProcess::exitedWith(NoSetUp))
        QSKIP("the number of the next process cannot be set in a namespace here");
    QCOMPARE(ended, ChildProcess::exitedWith(Passed));
}

// The reading process, started anew after the program has made descriptors
// of its own (the pair its termination signal goes through), holds none of
// them: no socket or pipe the program holds.
void TestReaderProcess::holdsNoDescriptorOfTheProgram()
{
    const TerminationSignal termination;
    PasteReader &reader = PasteReader::instance();
    QVERIFY(pastesStyled(QStringLiteral("first")));
    const pid_t first = reader.process();
    QVERIFY(::kill(first, SIGKILL) == 0);
    QVERIFY(pastesStyled(QStringLiteral("second")));
    QVERIFY(reader.process() != first);

    const QMap<int, QString> programs = socketsAndPipes(::getpid());
    const QSet<QString> programsHeld(programs.cbegin(), programs.cend());
    const QMap<int, QString> readers = socketsAndPipes(reader.process());
    QVERIFY(readers.contains(3));
    for (auto held = readers.cbegin(); held != readers.cend(); ++held) {
        if (held.key() > 2)
            QVERIFY2(!programsHeld.contains(held.value()),
                     qPrintable(QStringLiteral("descriptor %1: %2").arg(held.key()).arg(held.value())));
    }
}

// The reading process leads a session of its own: a system that shares the
// processor among sessions gives it a share of its own while it reads, not
// part of the program's, much of which the program's waiting thread holds;
// and what a terminal sends the program's group (an interrupt, a stop) is
// the program's to answer.
void TestReaderProcess::isASessionOfItsOwn()
{
    PasteReader &reader = PasteReader::instance();
    QVERIFY(pastesStyled(QStringLiteral("read")));
    const pid_t process = reader.process();
    QVERIFY(process > 0);
    QCOMPARE(::getsid(process), process);
    QCOMPARE(::getpgid(process), process);
    QVERIFY(::getsid(0) != process);
}

// The first process of a namespace stands aside for a process of its own,
// whose status it ends with: the program is an ordinary process there. The
// first process answers the status; the other goes on (-1).
int standAside()
{
    const pid_t program = ::fork();
    if (program == 0)
        return -1;
    if (program < 0)
        return NoSetUp;
    int status = 0;
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : NoSetUp;
}

int main(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], PasteSwitch) == 0 || qstrcmp(argv[1], SigchldSwitch) == 0)) {
        const bool ignoring = qstrcmp(argv[1], SigchldSwitch) == 0;
        if (ignoring && ::getpid() == 1) {
            if (const int status = standAside(); status >= 0)
                return status;
        }
        int arguments = 1;
        QGuiApplication application(arguments, argv);
        return ignoring ? runPasteIgnoringSigchld() : runPaste();
    }
    QApplication application(argc, argv);
    TestReaderProcess test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readerprocess.moc"
