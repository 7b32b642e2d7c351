#include "childprocess.h"
#include "instancechannel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Not a document: reading it shows "There was a problem in opening this file."
// and opens nothing.
const QByteArray DamagedDocument = QByteArrayLiteral("<r><matrix");

// Generous bounds for a loaded machine: they only tell an ending program
// from one that runs on. A sanitized program starts and ends a few times
// slower.
#ifdef BRV_SANITIZER_EXIT_STATUS
constexpr int Slowdown = 3;
#else
constexpr int Slowdown = 1;
#endif
constexpr int StartMs = 20000 * Slowdown;
constexpr int EndMs = 10000 * Slowdown;

// The process that owns the channel, as its lock names it; 0 for none.
qint64 channelOwner()
{
    qint64 owner = 0;
    if (!QLockFile(InstanceChannel::lockFileName()).getLockInfo(&owner, nullptr, nullptr))
        return 0;
    return owner;
}

// Whether the process owns the channel and listens on it.
bool serves(const QProcess *program)
{
    return program->processId() != 0 && channelOwner() == program->processId()
           && QFileInfo::exists(InstanceChannel::serverName());
}

// The connections made to the channel that its owner holds or has yet to
// accept. The system lists each under the path the socket was made at (Qt
// makes it in a folder beside its name, then moves it there), the listening
// socket itself with the flag that it accepts; nothing else listens in the
// test's runtime folder.
int connectionsToChannel()
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray folder = ' ' + QFile::encodeName(QFileInfo(InstanceChannel::serverName()).path()) + '/';
    const QByteArray listening = QByteArrayLiteral("00010000");
    int count = 0;
    const QList<QByteArray> lines = table.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (line.contains(folder) && fields.size() > 3 && fields.at(3) != listening)
            ++count;
    }
    return count;
}

// Whether the process has taken the system's requests to end as its own,
// which a start does once it runs as the program, past the channel.
bool runsAsTheProgram(const QProcess *program)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(program->processId()));
    if (program->processId() == 0 || !status.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

// Whether the program's main thread waits in the system for an event, as an
// event loop does between events: the program then sees the system's request
// to end at once. Start-up runs no event loop until it has made its window
// (or shows an alert), and a request it does not see within its grace time
// ends it by the signal instead.
bool waitsForEvents(const QProcess *program)
{
    QFile call(QStringLiteral("/proc/%1/syscall").arg(program->processId()));
    if (program->processId() == 0 || !call.open(QIODevice::ReadOnly))
        return false;
    bool number = false;
    const long running = call.readAll().split(' ').value(0).toLong(&number);
#ifdef SYS_poll
    if (number && running == SYS_poll)
        return true;
#endif
    return number && running == SYS_ppoll;
}

// Fails the case unless the started program gets where the test says within
// the start bound; the failure says how it ended or where it was, and where
// the case's other programs were, which may have held it up.
#define VERIFY_REACHES(program, reached)                                                      \
    do {                                                                                      \
        const QString late = ChildProcess::awaitStage(*(program), reached, StartMs);          \
        QVERIFY2(late.isEmpty(), qPrintable(late + QStringLiteral("; the other programs: ")  \
                                            + whereTheyAre(program)));                        \
    } while (false)

// A user other than the one running the test, as "nobody" is on most systems.
constexpr uid_t OtherUser = 65534;

bool giveToOtherUser(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser) == 0;
}

// Whether the folder is the user's alone: not a link, the user's, closed to
// everyone else.
bool isPrivateFolder(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The channel's lock and socket wherever they are under the folder.
QStringList channelEntries(const QString &folder)
{
    QStringList entries;
    QDirIterator found(folder, {QStringLiteral("brevander-*")},
                       QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
        entries << found.next();
    entries.sort();
    return entries;
}

} // namespace

// The real program as a process, headless: it starts on a document, carries
// out the requests of later starts, and ends cleanly with status 0 when the
// system asks it to, whatever it is doing.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void runOnADocument();
    void laterStartGivesUpWhileItsAlertIsOpen();
    void endingRequests_data();
    void endingRequests();
    void damagedPreferencesStillStart();
    void hostileDocumentsEndOnRequest_data();
    void hostileDocumentsEndOnRequest();
    void pathsThatAreNotFilesAreRefused_data();
    void pathsThatAreNotFilesAreRefused();
    void simultaneousStartsEndAsOneProgram();
    void startDuringTheStartUpAlert();
    void leftBehindByAKilledProgram_data();
    void leftBehindByAKilledProgram();
    void fileNamesWithLineBreaks_data();
    void fileNamesWithLineBreaks();
    void channelFolder_data();
    void channelFolder();
    void cleanupTestCase();

private:
    QProcess *startProgram(const QStringList &arguments);
    QProcess *startProgram(const QStringList &arguments, const QProcessEnvironment &environment);
    // A copy of the small document under the name, in the test's folder
    // named without links, as the program's registry keys it.
    QString copyDocument(const QString &name);
    // The settings file made unwritable, so that start-up stops in the alert
    // "Unable to save the preferences."; undone after each case.
    void blockSettings();
    QString settingsFile() const;
    // Sends a request as a later start does and answers the program's reply;
    // empty when the program did not answer within the time.
    QString request(const QByteArray &lines, int timeoutMs);
    // Where the case's running programs are but the one given, for a bound
    // that runs out.
    QString whereTheyAre(const QProcess *except = nullptr) const;
    // A file of the test's folder holding the bytes.
    QString writeFile(const QString &name, const QByteArray &bytes);
    void endAllPrograms();

    QTemporaryDir m_home;
    QProcessEnvironment m_environment;
    QList<QProcess *> m_programs;
};

void TestEndToEnd::initTestCase()
{
    QVERIFY(m_home.isValid());
    const QString config = m_home.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(config));
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    // The program and this test agree on the settings and the runtime
    // folder, and so on the channel and its lock, which are this test's.
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    QVERIFY(InstanceChannel::serverName().startsWith(runtime));
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
}

void TestEndToEnd::cleanup()
{
    // Each case leaves no program behind for the next to talk to, nor what
    // a killed one left, nor settings it could not write.
    endAllPrograms();
    QFile::remove(InstanceChannel::lockFileName());
    QFile::remove(InstanceChannel::serverName());
    if (QFileInfo(settingsFile()).isDir())
        QVERIFY(QDir(settingsFile()).removeRecursively());
}

void TestEndToEnd::cleanupTestCase()
{
    endAllPrograms();
}

void TestEndToEnd::endAllPrograms()
{
    // A program still running is asked to end as the system asks it, which
    // runs its own end: it ends with status 0, and with another status when
    // its end finds a fault (in the sanitizer build, a leak). Each program
    // is ended before any failure is reported.
    QStringList faults;
    for (QProcess *program : std::as_const(m_programs)) {
        if (program->state() != QProcess::NotRunning) {
            // Asked once it waits for events; one that never does is asked
            // all the same, and where it was and its ending tell.
            const bool waited = QTest::qWaitFor(
                [program] { return program->state() == QProcess::NotRunning || waitsForEvents(program); }, StartMs);
            const QString where = waited ? QString() : ChildProcess::whereItIs(*program);
            const QStringList files = program->arguments();
            const QString ending = ChildProcess::endOnRequest(*program, EndMs);
            if (ending != ChildProcess::exitedWith(0)) {
                const QString name = files.isEmpty()
                                         ? QStringLiteral("the program started without a file")
                                         : QStringLiteral("the program started on ") + files.join(QStringLiteral(", "));
                faults << name + QLatin1Char(' ') + ending
                              + (waited ? QString()
                                        : QStringLiteral(" (asked while it never waited for events: %1)").arg(where));
            }
        }
        delete program;
    }
    m_programs.clear();
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("Asked to end by SIGTERM at the end of the case, not ")
                                          + ChildProcess::exitedWith(0) + QStringLiteral(": ")
                                          + faults.join(QStringLiteral("; "))));
}

QString TestEndToEnd::whereTheyAre(const QProcess *except) const
{
    QStringList running;
    for (const QProcess *program : m_programs) {
        if (program != except && program->state() != QProcess::NotRunning)
            running << ChildProcess::whereItIs(*program);
    }
    return running.isEmpty() ? QStringLiteral("none running") : running.join(QStringLiteral("; "));
}

QString TestEndToEnd::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_home.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

QString TestEndToEnd::copyDocument(const QString &name)
{
    const QString path = QDir(QDir(m_home.path()).canonicalPath()).filePath(name);
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"), path))
        return QString();
    return path;
}

QString TestEndToEnd::settingsFile() const
{
    return m_home.filePath(QStringLiteral("config/Brevander/Brevander.ini"));
}

void TestEndToEnd::blockSettings()
{
    // A folder in the settings file's place binds every user, root included.
    QFile::remove(settingsFile());
    QVERIFY(QDir().mkpath(settingsFile()));
}

QProcess *TestEndToEnd::startProgram(const QStringList &arguments)
{
    return startProgram(arguments, m_environment);
}

QProcess *TestEndToEnd::startProgram(const QStringList &arguments, const QProcessEnvironment &environment)
{
    auto *program = new QProcess;
    m_programs << program;
    program->setProcessEnvironment(environment);
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(QStringLiteral(BRV_PROGRAM), arguments);
    return program;
}

QString TestEndToEnd::request(const QByteArray &lines, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (!deadline.hasExpired()) {
        socket.connectToServer(InstanceChannel::serverName());
        if (socket.waitForConnected(200))
            break;
        QTest::qWait(100);
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return QString();
    socket.write(lines + '\n');
    socket.waitForBytesWritten(1000);
    while (!socket.canReadLine() && !deadline.hasExpired())
        socket.waitForReadyRead(200);
    return QString::fromUtf8(socket.readLine()).trimmed();
}

void TestEndToEnd::runOnADocument()
{
    const QString plan = m_home.filePath(QStringLiteral("plan.brvd"));
    QVERIFY(QFile::copy(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"), plan));

    QProcess *program = startProgram({plan});
    QVERIFY(program->waitForStarted(10000));

    // Opening the open file again brings its window forward.
    QCOMPARE(request("open " + plan.toUtf8() + '\n', 20000), QStringLiteral("plan"));
    // A new-document request opens an untitled window in front.
    QCOMPARE(request("new\n", 5000), QStringLiteral("Untitled 1"));
    // A later start hands its file over and ends at once.
    QProcess *later = startProgram({plan});
    QCOMPARE(ChildProcess::awaitEnd(*later, EndMs), ChildProcess::exitedWith(0));
    QCOMPARE(request("new\n", 5000), QStringLiteral("Untitled 2"));
    QCOMPARE(program->state(), QProcess::Running);

    // Start-up wrote the preferences' defaults.
    QSettings settings(m_home.filePath(QStringLiteral("config/Brevander/Brevander.ini")), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Brevander/numeric_display")).toString(), QStringLiteral("0"));

    // The system asks the program to end: it closes and reports success.
    QCOMPARE(ChildProcess::endOnRequest(*program, EndMs), ChildProcess::exitedWith(0));
    QCOMPARE(request("new\n", 300), QString());
}

// A later start whose file makes the running program show an alert gives up
// (Ctrl+C, a time limit) before the alert is answered. The running program
// goes on serving, and answering the alert (here: the system's request to
// end, which closes it) does not crash it.
void TestEndToEnd::laterStartGivesUpWhileItsAlertIsOpen()
{
    const QString plan = m_home.filePath(QStringLiteral("plan.brvd"));
    QFile::remove(plan);
    QVERIFY(QFile::copy(QStringLiteral(BRV_TEST_DATA_DIR "/smalldocument.brvd"), plan));
    const QString damaged = writeFile(QStringLiteral("damaged.brvd"), DamagedDocument);
    QProcess *program = startProgram({plan});
    QVERIFY(program->waitForStarted(StartMs));
    QCOMPARE(request("open " + plan.toUtf8() + '\n', StartMs), QStringLiteral("plan"));

    QLocalSocket gaveUp;
    gaveUp.connectToServer(InstanceChannel::serverName());
    QVERIFY(gaveUp.waitForConnected(EndMs));
    gaveUp.write("open " + damaged.toUtf8() + "\n\n");
    QVERIFY(gaveUp.waitForBytesWritten(EndMs));
    gaveUp.abort();

    // Served from within the open alert: the program is alive and the alert
    // is still open, as the alert's request came first.
    QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 1"));
    QCOMPARE(program->state(), QProcess::Running);

    QCOMPARE(ChildProcess::endOnRequest(*program, EndMs), ChildProcess::exitedWith(0));
}

void TestEndToEnd::endingRequests_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("signal");
    // Whether the program ends on its own, status 0, or the request ends it
    // after the grace time, as the system would without a handler.
    QTest::addColumn<bool>("endsOnItsOwn");

    QTest::newRow("alert at start-up, SIGTERM") << "startAlert" << int(SIGTERM) << true;
    QTest::newRow("alert at start-up, SIGINT") << "startAlert" << int(SIGINT) << true;
    QTest::newRow("alert at start-up, SIGHUP") << "startAlert" << int(SIGHUP) << true;
    QTest::newRow("alert of the preferences at start-up, SIGTERM") << "preferencesAlert" << int(SIGTERM) << true;
    QTest::newRow("alert of the preferences at start-up, SIGINT") << "preferencesAlert" << int(SIGINT) << true;
    QTest::newRow("alert of the preferences at start-up, SIGHUP") << "preferencesAlert" << int(SIGHUP) << true;
    QTest::newRow("alert of a later start, SIGTERM") << "requestAlert" << int(SIGTERM) << true;
    QTest::newRow("stalled read at start-up, SIGTERM") << "stalledRead" << int(SIGTERM) << false;
    QTest::newRow("stalled read at start-up, SIGINT") << "stalledRead" << int(SIGINT) << false;
}

// The system's requests to end end the program within a few seconds in every
// state: while an alert is open (it is closed) and while a read runs that
// does not come back.
void TestEndToEnd::endingRequests()
{
    QFETCH(QString, state);
    QFETCH(int, signal);
    QFETCH(bool, endsOnItsOwn);
    const QString damaged = writeFile(QStringLiteral("damaged.brvd"), DamagedDocument);
    int leaseHolder = -1;
    void (*previousIoHandler)(int) = SIG_DFL;
    const auto releaseLease = qScopeGuard([&] {
        if (leaseHolder >= 0) {
            ::close(leaseHolder);
            std::signal(SIGIO, previousIoHandler);
        }
    });

    QProcess *program = nullptr;
    if (state == QLatin1String("startAlert")) {
        program = startProgram({damaged});
        // Answered from within the alert's event loop, the only one running
        // before the alert is answered.
        QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 1"));
    } else if (state == QLatin1String("preferencesAlert")) {
        blockSettings();
        program = startProgram({});
        // The program listens once the system's requests to end are its
        // own; start-up then stops in the alert about the preferences, which
        // nobody answers.
        VERIFY_REACHES(program, [program] { return serves(program); });
    } else if (state == QLatin1String("requestAlert")) {
        program = startProgram({});
        QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 2"));
        QLocalSocket waiting;
        waiting.connectToServer(InstanceChannel::serverName());
        QVERIFY(waiting.waitForConnected(EndMs));
        waiting.write("open " + damaged.toUtf8() + "\n\n");
        QVERIFY(waiting.waitForBytesWritten(EndMs));
        QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 3"));
    } else {
        // A file under this test's write lease stands for one whose reading
        // does not come back: the program's open waits for the lease, which
        // is held far longer than the program's grace time. The lease's
        // break is announced by a signal that would end this test.
        const QString stalled = writeFile(QStringLiteral("stalled.brvd"), "<r>");
        leaseHolder = ::open(QFile::encodeName(stalled).constData(), O_RDONLY);
        QVERIFY(leaseHolder >= 0);
        previousIoHandler = std::signal(SIGIO, SIG_IGN);
        QCOMPARE(::fcntl(leaseHolder, F_SETLEASE, F_WRLCK), 0);
        program = startProgram({stalled});
        // The lease is being broken once the program has asked to open the file.
        QDeadlineTimer deadline(StartMs);
        while (::fcntl(leaseHolder, F_GETLEASE) == F_WRLCK && !deadline.hasExpired())
            QTest::qWait(50);
        QVERIFY(::fcntl(leaseHolder, F_GETLEASE) != F_WRLCK);
    }
    QCOMPARE(program->state(), QProcess::Running);

    QCOMPARE(ChildProcess::endOnRequest(*program, EndMs, signal),
             endsOnItsOwn ? ChildProcess::exitedWith(0) : ChildProcess::endedBySignal(signal));
    // Nothing answers for the program any more.
    QCOMPARE(request("new\n", 300), QString());
}

// A settings file with a few damaged bytes and the program's own defaults:
// the program starts on what it could read and writes the file whole again.
void TestEndToEnd::damagedPreferencesStillStart()
{
    const QString settingsFile = m_home.filePath(QStringLiteral("config/Brevander/Brevander.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile).path()));
    QFile::remove(settingsFile);
    {
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xff\xfe\n[Brevander]\nnumeric_display=2\nfooter_text=\n");
    }
    QProcess *program = startProgram({});
    QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 2"));
    QSettings settings(settingsFile, QSettings::IniFormat);
    QCOMPARE(settings.status(), QSettings::NoError);
    QCOMPARE(settings.value(QStringLiteral("Brevander/numeric_display")).toString(), QStringLiteral("2"));
    QVERIFY(settings.contains(QStringLiteral("Brevander/footer_text")));

    QCOMPARE(ChildProcess::endOnRequest(*program, EndMs), ChildProcess::exitedWith(0));
    QVERIFY(QFile::remove(settingsFile));
}

void TestEndToEnd::hostileDocumentsEndOnRequest_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray start = R"(<?xml version="1.0"?><root><doc_settings next_id="9"/><global_data goal=")";
    const QByteArray middle = R"(" alternatives="" footer_text=""/><matrix name=")";
    const QByteArray end = R"(" id="0" parent_id="-1" parent_index="-1" locked="false"/></root>)";
    const QByteArray longText = QByteArray(6 * 1024 * 1024, 'n').toBase64();
    for (const int count : {160000, 1000000}) {
        QByteArray attributes;
        for (int i = 0; i < count; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"x\"";
        QTest::addRow("%d attributes", count) << start + middle + "TWFpbg==\"" + attributes + end.mid(1);
    }
    QTest::newRow("8 MB matrix name") << start + middle + longText + end;
    QTest::newRow("8 MB goal") << start + longText + middle + "TWFpbg==" + end;
    QTest::newRow("two matrices with one id")
        << start + middle + "TWFpbg==" + end.chopped(7) + R"(<matrix name="" id="0"/></root>)";
}

// Whatever the document, the program reads it or refuses it and goes on
// answering: it takes requests, and ends with status 0 when the system asks.
void TestEndToEnd::hostileDocumentsEndOnRequest()
{
    QFETCH(QByteArray, bytes);
    const QString file = writeFile(QStringLiteral("hostile.brvd"), bytes);
    QVERIFY(!file.isEmpty());
    QProcess *program = startProgram({file});
    QVERIFY(program->waitForStarted(StartMs));
    QVERIFY(!request("new\n", StartMs).isEmpty());
    QCOMPARE(program->state(), QProcess::Running);

    QCOMPARE(ChildProcess::endOnRequest(*program, EndMs), ChildProcess::exitedWith(0));
}

void TestEndToEnd::pathsThatAreNotFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("laterStart");

    QTest::newRow("endless device at start-up") << "device" << false;
    QTest::newRow("named pipe at start-up") << "pipe" << false;
    QTest::newRow("endless device from a later start") << "device" << true;
    QTest::newRow("named pipe from a later start") << "pipe" << true;
}

// A device or a pipe named as a document shows the reading alert without
// being read: the program neither blocks nor runs out of memory, serves the
// requests of later starts from within the alert, keeps its windows, and
// ends with status 0 when the system asks, not with a fatal error.
void TestEndToEnd::pathsThatAreNotFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(bool, laterStart);

    QString path = QStringLiteral("/dev/zero");
    if (kind == QLatin1String("pipe")) {
        path = m_home.filePath(QStringLiteral("pipe.brvd"));
        QFile::remove(path);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // Should the device be read after all, memory runs out in the program
    // within a few gigabytes, not in the machine.
    const QStringList arguments = laterStart ? QStringList() : QStringList{path};
#ifdef __SANITIZE_ADDRESS__
    // The address sanitizer maps terabytes of shadow memory at start-up,
    // which a bound on the address space refuses: it bounds the program's
    // memory itself.
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":hard_rss_limit_mb=4096"));
    QProcess *program = startProgram(arguments, environment);
#else
    rlimit memory{};
    QCOMPARE(::getrlimit(RLIMIT_AS, &memory), 0);
    const rlimit bounded{std::min<rlim_t>(rlim_t(4) << 30, memory.rlim_max), memory.rlim_max};
    QCOMPARE(::setrlimit(RLIMIT_AS, &bounded), 0);
    QProcess *program = startProgram(arguments);
    QCOMPARE(::setrlimit(RLIMIT_AS, &memory), 0);
#endif

    QLocalSocket later;
    if (laterStart) {
        QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 2"));
        later.connectToServer(InstanceChannel::serverName());
        QVERIFY(later.waitForConnected(EndMs));
        later.write("open " + QFile::encodeName(path) + "\n\n");
        QVERIFY(later.waitForBytesWritten(EndMs));
    }
    // Served from within the alert, which the run has not gone past.
    QCOMPARE(request("new\n", StartMs), laterStart ? QStringLiteral("Untitled 3") : QStringLiteral("Untitled 1"));
    QCOMPARE(program->state(), QProcess::Running);

    QCOMPARE(ChildProcess::endOnRequest(*program, EndMs), ChildProcess::exitedWith(0));
}

// Starts on different files at the same instant end as one program, which
// has each file open once.
void TestEndToEnd::simultaneousStartsEndAsOneProgram()
{
    constexpr int Starts = 4;
    QStringList files;
    for (int i = 0; i < Starts; ++i) {
        files << copyDocument(QStringLiteral("plan%1.brvd").arg(i));
        QVERIFY(!files.last().isEmpty());
    }
    QList<QProcess *> starts;
    for (const QString &file : std::as_const(files))
        starts << startProgram({file});

    // All but one hand their file over and end.
    const auto ended = [&] {
        return std::count_if(starts.cbegin(), starts.cend(),
                             [](const QProcess *start) { return start->state() == QProcess::NotRunning; });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(ended() == Starts - 1, qPrintable(whereTheyAre()), 3 * StartMs);
    QProcess *program = nullptr;
    for (QProcess *start : std::as_const(starts)) {
        if (start->state() != QProcess::NotRunning) {
            program = start;
            continue;
        }
        QCOMPARE(ChildProcess::ending(*start), ChildProcess::exitedWith(0));
    }
    QVERIFY(program);
    QVERIFY(serves(program));

    // Each file is open in the program: its window comes forward without
    // the file being read again. The files are gone now, so reading one
    // would stop the program in an alert, or end it, without an answer.
    for (const QString &file : std::as_const(files))
        QVERIFY(QFile::remove(file));
    for (const QString &file : std::as_const(files))
        QVERIFY(!request("open " + file.toUtf8() + '\n', StartMs).isEmpty());
    QCOMPARE(ended(), Starts - 1);
}

// A start while the program is still starting (here: held by an alert of its
// start-up) hands its file to that program and waits. When the program ends
// instead, the start takes over and opens the file itself.
void TestEndToEnd::startDuringTheStartUpAlert()
{
    const QString first = copyDocument(QStringLiteral("first.brvd"));
    const QString second = copyDocument(QStringLiteral("second.brvd"));
    blockSettings();
    QProcess *program = startProgram({first});
    VERIFY_REACHES(program, [program] { return serves(program); });

    QProcess *later = startProgram({second});
    VERIFY_REACHES(later, [] { return connectionsToChannel() == 1; });
    QCOMPARE(later->state(), QProcess::Running);
    QVERIFY(serves(program));

    QVERIFY(QDir(settingsFile()).removeRecursively());
    QCOMPARE(ChildProcess::endOnRequest(*program, EndMs), ChildProcess::exitedWith(0));

    VERIFY_REACHES(later, [later] { return serves(later); });
    QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 1"));
    // Its file is open: it comes forward without being read again.
    QVERIFY(QFile::remove(second));
    QVERIFY(!request("open " + second.toUtf8() + '\n', StartMs).isEmpty());
    QCOMPARE(later->state(), QProcess::Running);
}

void TestEndToEnd::leftBehindByAKilledProgram_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("socket");
    // The lock names a process number that another program has now.
    QTest::addColumn<bool>("numberReused");

    QTest::newRow("lock and socket") << true << true << false;
    QTest::newRow("lock") << true << false << false;
    QTest::newRow("socket") << false << true << false;
    QTest::newRow("lock of a number in use") << true << true << true;
}

// A program killed outright leaves its lock and socket behind: the next start
// takes them over and serves the starts after it.
void TestEndToEnd::leftBehindByAKilledProgram()
{
    QFETCH(bool, lock);
    QFETCH(bool, socket);
    QFETCH(bool, numberReused);
    const QString first = copyDocument(QStringLiteral("first.brvd"));
    const QString second = copyDocument(QStringLiteral("second.brvd"));
    const QString third = copyDocument(QStringLiteral("third.brvd"));

    QProcess *killed = startProgram({first});
    QCOMPARE(request("open " + first.toUtf8() + '\n', StartMs), QStringLiteral("first"));
    QCOMPARE(ChildProcess::endOnRequest(*killed, EndMs, SIGKILL), ChildProcess::endedBySignal(SIGKILL));
    QVERIFY(QFileInfo::exists(InstanceChannel::lockFileName()));
    QVERIFY(QFileInfo::exists(InstanceChannel::serverName()));
    if (!lock)
        QVERIFY(QFile::remove(InstanceChannel::lockFileName()));
    if (!socket)
        QVERIFY(QFile::remove(InstanceChannel::serverName()));
    if (numberReused) {
        QFile file(InstanceChannel::lockFileName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::number(QCoreApplication::applicationPid()) + "\nbrevander\n"
                   + QSysInfo::machineHostName().toUtf8() + "\n");
    }

    QProcess *program = startProgram({second});
    VERIFY_REACHES(program, [program] { return serves(program); });
    QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 1"));

    QProcess *later = startProgram({third});
    QCOMPARE(ChildProcess::awaitEnd(*later, StartMs), ChildProcess::exitedWith(0));
    QVERIFY(QFile::remove(third));
    QCOMPARE(request("open " + third.toUtf8() + '\n', StartMs), QStringLiteral("third"));
    QVERIFY(serves(program));
}

void TestEndToEnd::fileNamesWithLineBreaks_data()
{
    QTest::addColumn<QString>("name");
    // The file's name and the window's title as the channel carries them.
    QTest::addColumn<QByteArray>("sentName");
    QTest::addColumn<QString>("sentTitle");

    QTest::newRow("line feed") << "Car\nBus.brvd" << QByteArray("Car%0ABus.brvd") << "Car%0ABus";
    QTest::newRow("carriage return, line feed")
        << "Car\r\nBus.brvd" << QByteArray("Car%0D%0ABus.brvd") << "Car%0D%0ABus";
    QTest::newRow("empty line") << "Car\n\nBus.brvd" << QByteArray("Car%0A%0ABus.brvd") << "Car%0A%0ABus";
    QTest::newRow("tab") << "Car\tBus.brvd" << QByteArray("Car%09Bus.brvd") << "Car%09Bus";
    QTest::newRow("percent") << "Car%0ABus.brvd" << QByteArray("Car%250ABus.brvd") << "Car%250ABus";
    QTest::newRow("not ASCII") << QString::fromUtf8("Fahrzeugwahl f\xc3\xbcr \xe2\x82\xac.brvd")
                               << QByteArray("Fahrzeugwahl f\xc3\xbcr \xe2\x82\xac.brvd")
                               << QString::fromUtf8("Fahrzeugwahl f\xc3\xbcr \xe2\x82\xac");
}

// A later start hands a file whose name holds line breaks (or anything else
// the system allows) to the running program, which opens that file.
void TestEndToEnd::fileNamesWithLineBreaks()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, sentName);
    QFETCH(QString, sentTitle);
    const QString file = copyDocument(name);
    QVERIFY(!file.isEmpty());

    QProcess *program = startProgram({});
    QCOMPARE(request("new\n", StartMs), QStringLiteral("Untitled 2"));
    QProcess *later = startProgram({file});
    QCOMPARE(ChildProcess::awaitEnd(*later, StartMs), ChildProcess::exitedWith(0));

    QVERIFY(QFile::remove(file));
    const QByteArray folder = QFile::encodeName(QFileInfo(file).path());
    QCOMPARE(request("open " + folder + '/' + sentName + '\n', StartMs), sentTitle);
    QCOMPARE(program->state(), QProcess::Running);
}

void TestEndToEnd::channelFolder_data()
{
    // Each folder as it is found: "absent", "private" (the user's, closed to
    // others), "open" (the user's, open to others), "another user's", "link"
    // (to a private folder), "file"; the runtime folder may also be "unset".
    QTest::addColumn<QString>("runtime");
    // The folder the system falls back on without a runtime folder:
    // runtime-<user> in the temporary folder.
    QTest::addColumn<QString>("shared");
    // Brevander in the cache folder; with "file", the cache folder itself is
    // a file.
    QTest::addColumn<QString>("cache");
    // Where the lock and socket lie: "runtime", "shared", "cache", or "none"
    // when each start runs on its own.
    QTest::addColumn<QString>("channel");

    QTest::newRow("private runtime folder") << "private" << "absent" << "absent" << "runtime";
    QTest::newRow("no runtime folder, private shared one") << "unset" << "absent" << "absent" << "shared";
    QTest::newRow("no runtime folder, shared one a file") << "unset" << "file" << "absent" << "cache";
    QTest::newRow("no runtime folder, shared one another user's")
        << "unset" << "another user's" << "absent" << "cache";
    QTest::newRow("runtime folder open to others") << "open" << "file" << "absent" << "cache";
    QTest::newRow("runtime folder a link") << "link" << "file" << "absent" << "cache";
    QTest::newRow("runtime folder another user's") << "another user's" << "file" << "absent" << "cache";
    QTest::newRow("cache folder open to others") << "unset" << "file" << "open" << "cache";
    QTest::newRow("cache folder another user's") << "unset" << "file" << "another user's" << "none";
    QTest::newRow("cache folder a link") << "unset" << "file" << "link" << "none";
    QTest::newRow("no cache folder can be made") << "unset" << "file" << "file" << "none";
}

// The channel's lock and socket lie only in a folder that is the user's
// alone: the runtime folder, else one made for them in the cache folder.
// Without one there is no channel, and every start runs on its own at once.
void TestEndToEnd::channelFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, shared);
    QFETCH(QString, cache);
    QFETCH(QString, channel);
    const QString otherUser = QStringLiteral("another user's");
    if ((runtime == otherUser || shared == otherUser || cache == otherUser) && ::geteuid() != 0)
        QSKIP("Giving a folder to another user needs root.");
    QTemporaryDir root(m_home.filePath(QStringLiteral("folders-XXXXXX")));
    QVERIFY(root.isValid());
    const QString home = root.filePath(QStringLiteral("home"));
    const QString temp = root.filePath(QStringLiteral("temp"));
    const QString linked = root.filePath(QStringLiteral("linked"));
    const passwd *user = ::getpwuid(::geteuid());
    const QMap<QString, QString> folders{
        {QStringLiteral("runtime"), root.filePath(QStringLiteral("runtime"))},
        {QStringLiteral("shared"),
         QDir(temp).filePath(QStringLiteral("runtime-") + (user ? QString::fromLocal8Bit(user->pw_name) : QString()))},
        {QStringLiteral("cache"), home + QStringLiteral("/.cache/Brevander")}};
    for (const QString &folder : {home, temp, linked})
        QVERIFY(QDir().mkpath(folder));
    QCOMPARE(::chmod(QFile::encodeName(linked).constData(), 0700), 0);
    const auto make = [&](const QString &path, const QString &state) {
        if (state == QLatin1String("absent") || state == QLatin1String("unset"))
            return true;
        if (!QDir().mkpath(QFileInfo(path).path()))
            return false;
        if (state == QLatin1String("link"))
            return QFile::link(linked, path);
        if (state == QLatin1String("file"))
            return QFile(path).open(QIODevice::WriteOnly);
        const QByteArray native = QFile::encodeName(path);
        return ::mkdir(native.constData(), state == QLatin1String("open") ? 0755 : 0700) == 0
               && ::chmod(native.constData(), state == QLatin1String("open") ? 0755 : 0700) == 0
               && (state != otherUser || giveToOtherUser(path));
    };
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("TMPDIR"), temp);
    environment.remove(QStringLiteral("XDG_CACHE_HOME"));
    if (runtime == QLatin1String("unset"))
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folders.value(QStringLiteral("runtime")));
    QVERIFY(make(folders.value(QStringLiteral("runtime")), runtime));
    QVERIFY(make(folders.value(QStringLiteral("shared")), shared));
    if (cache == QLatin1String("file")) {
        const QString file = root.filePath(QStringLiteral("cache"));
        QVERIFY(make(file, cache));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), file);
    } else {
        QVERIFY(make(folders.value(QStringLiteral("cache")), cache));
    }

    // Start-up writes the preferences' defaults once this start runs as the
    // program, past the channel; a start that waits on the channel would not
    // get there within the bound.
    QFile::remove(settingsFile());
    QProcess *program = startProgram({}, environment);
    VERIFY_REACHES(program, [this] { return QFileInfo::exists(settingsFile()); });
    QCOMPARE(program->state(), QProcess::Running);

    const QStringList entries = channelEntries(root.path());
    if (channel == QLatin1String("none")) {
        QCOMPARE(entries, QStringList());
        // A later start runs on its own too.
        QProcess *later = startProgram({}, environment);
        VERIFY_REACHES(later, [later] { return runsAsTheProgram(later); });
        QCOMPARE(channelEntries(root.path()), QStringList());
    } else {
        const QString folder = folders.value(channel);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.last(), entries.first() + QStringLiteral(".lock"));
        QCOMPARE(QFileInfo(entries.first()).path(), folder);
        QVERIFY(isPrivateFolder(folder));
        // A later start agrees on the channel: it hands its request over and ends.
        QProcess *later = startProgram({}, environment);
        QCOMPARE(ChildProcess::awaitEnd(*later, StartMs), ChildProcess::exitedWith(0));
    }
    QCOMPARE(program->state(), QProcess::Running);
    endAllPrograms();
    QFile::remove(settingsFile());
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
