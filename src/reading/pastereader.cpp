#include "pastereader.h"

#include "documenttranscript.h"
#include "sockettransfer.h"
#include "tablenesting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

namespace {

using namespace std::chrono_literals;

// How long a reading process may spend no processor time on a paste before
// it counts as stuck: far longer than any wait of a busy machine's.
constexpr auto Stuck = 5s;
// The processor time a process may spend starting, over as many pastes as
// it takes, before it counts as one that cannot start.
constexpr auto MostStarting = 30s;
// How long a killed process has to end before the paste goes on without
// waiting for it: a process ends at once when killed, unless something
// holds it (a tracer that is stopped), which may take any time; one seen
// held by its tracer is not waited for at all.
constexpr auto Ending = 2s;
// The allocator's setting for memory in pages of the larger size.
constexpr char LargePages[] = "glibc.malloc.hugetlb=1";
#ifdef BRV_SANITIZER_EXIT_STATUS
// The processor time a process told that the program ends may spend ending
// by itself, its leak check included.
constexpr auto OwnEnd = 60s;
#endif

// The processor time the process has spent, in nanoseconds; -1 when it has
// ended.
qint64 processorTime(pid_t process)
{
    clockid_t clock;
    if (::clock_getcpuclockid(process, &clock) != 0)
        return -1;
    timespec spent{};
    if (::clock_gettime(clock, &spent) != 0)
        return -1;
    return qint64(spent.tv_sec) * 1'000'000'000 + spent.tv_nsec;
}

// Watches a reading: whether the process has spent more than its time on
// it, or no time for too long.
class Watch
{
public:
    // Why the watch ended a wait.
    enum class Verdict { Watching, Gone, TimeUp, NoProgress };

    Watch(pid_t process, std::chrono::nanoseconds time)
        : m_process(process)
        , m_start(processorTime(process))
        , m_time(time.count())
        , m_lastSpent(m_start)
        , m_lastProgress(Stuck)
    {
    }

    // How long to wait at most before looking again; negative when the
    // reading is to end now.
    int nextLook()
    {
        const qint64 spent = processorTime(m_process);
        if (spent < 0 || m_start < 0)
            return end(Verdict::Gone);
        if (spent - m_start > m_time)
            return end(Verdict::TimeUp);
        // Time spent here between looks, reading what the process wrote,
        // is no time the process failed to spend.
        const bool watched = m_sinceLook.isValid() && m_sinceLook.elapsed() < 1000;
        m_sinceLook.start();
        if (spent != m_lastSpent || !watched) {
            m_lastSpent = spent;
            m_lastProgress.setRemainingTime(Stuck);
        } else if (m_lastProgress.hasExpired()) {
            return end(Verdict::NoProgress);
        }
        // The time left, in milliseconds of the processor, is at least as
        // long on the wall; no longer than a tenth of a second between looks.
        const qint64 left = (m_time - (spent - m_start)) / 1'000'000 + 1;
        return int(std::min<qint64>(left, 100));
    }

    Verdict verdict() const { return m_verdict; }

    // The processor time the process has spent since the watch began, as
    // last looked at.
    std::chrono::nanoseconds spent() const { return std::chrono::nanoseconds(std::max<qint64>(0, m_lastSpent - m_start)); }

private:
    int end(Verdict verdict)
    {
        m_verdict = verdict;
        return -1;
    }

    pid_t m_process;
    qint64 m_start;
    qint64 m_time;
    qint64 m_lastSpent;
    QDeadlineTimer m_lastProgress;
    QElapsedTimer m_sinceLook;
    Verdict m_verdict = Verdict::Watching;
};

// Waits until the socket is ready for the events, while the watch allows.
bool await(int socket, short events, Watch &watch)
{
    // What is there already counts, however long ago the process ended.
    int look = 0;
    for (;;) {
        pollfd ready = {socket, events, 0};
        const int result = ::poll(&ready, 1, look);
        if (result < 0 && errno != EINTR)
            return false;
        if (result > 0)
            return (ready.revents & events) != 0;
        look = watch.nextLook();
        if (look < 0)
            return false;
    }
}

bool send(int socket, const char *from, qint64 length, Watch &watch)
{
    return SocketTransfer::sendAll(socket, from, length,
                                   [&](short events) { return await(socket, events, watch); });
}

bool receive(int socket, char *into, qint64 length, Watch &watch)
{
    return SocketTransfer::receiveAll(socket, into, length,
                                      [&](short events) { return await(socket, events, watch); });
}

// Whether the process on the socket answers that it is there, while the
// watch allows.
bool answers(int socket, Watch &watch)
{
    const qint64 nothing = 0;
    char answer = 0;
    return send(socket, reinterpret_cast<const char *>(&nothing), sizeof nothing, watch)
        && receive(socket, &answer, 1, watch) && answer == 'R';
}

// A descriptor of the process, which names it and no other even after it has
// ended; -1 where the system has none.
int processDescriptor(pid_t process)
{
#ifdef SYS_pidfd_open
    return int(::syscall(SYS_pidfd_open, process, 0));
#else
    return -1;
#endif
}

// Ends the process at once, by its descriptor where it has one.
void killProcess(pid_t process, int descriptor)
{
#ifdef SYS_pidfd_send_signal
    if (descriptor >= 0) {
        ::syscall(SYS_pidfd_send_signal, descriptor, SIGKILL, nullptr, 0);
        return;
    }
#endif
    ::kill(process, SIGKILL);
}

// Whether the process has ended, waiting for its end up to the milliseconds
// given.
bool hasEnded(pid_t process, int descriptor, int waitMs)
{
    if (descriptor >= 0) {
        pollfd ended = {descriptor, POLLIN, 0};
        int result;
        while ((result = ::poll(&ended, 1, waitMs)) < 0 && errno == EINTR) {
        }
        return result != 0;
    }
    // Without a descriptor, the process stays the program's child until it
    // is waited for (the program does not let the system reap it): looking
    // at its state takes nothing of it.
    siginfo_t info{};
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        info.si_pid = 0;
        if (::waitid(P_PID, id_t(process), &info, WEXITED | WNOHANG | WNOWAIT) != 0 && errno != EINTR)
            return true;
        if (info.si_pid != 0)
            return true;
        if (deadline.hasExpired())
            return false;
        ::usleep(10'000);
    }
}

// Whether the process is held in a stop by its tracer, as /proc shows it: a
// process killed there (stopped at its exit, by a tracer that asked for
// that) ends only once the tracer lets it go, which may take any time.
bool heldByTracer(pid_t process)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The state follows the name, in parentheses, which may hold either.
    const QByteArray line = stat.read(1024);
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "t";
}

// Whether the killed process has ended within the time a process takes to
// end; one held by its tracer is not waited for.
bool endsNow(pid_t process, int descriptor)
{
    const QDeadlineTimer deadline(Ending);
    for (;;) {
        if (hasEnded(process, descriptor, 20))
            return true;
        if (deadline.hasExpired() || heldByTracer(process))
            return false;
    }
}

// A program that ignores SIGCHLD has its children reaped by the system as
// they end, so that the number of an ended reading process may be taken by
// another before the program looks at it: the program keeps its children
// until it has waited for them. Some launchers start programs with SIGCHLD
// ignored.
void keepChildren()
{
    struct sigaction current = {};
    if (::sigaction(SIGCHLD, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) != 0)
        return;
    const bool ignored = current.sa_handler == SIG_IGN
        || (current.sa_handler == SIG_DFL && (current.sa_flags & SA_NOCLDWAIT) != 0);
    if (!ignored)
        return;
    struct sigaction kept = {};
    kept.sa_handler = SIG_DFL;
    sigemptyset(&kept.sa_mask);
    ::sigaction(SIGCHLD, &kept, nullptr);
}

#ifdef BRV_SANITIZER_EXIT_STATUS
// The sanitizers' options in the environment, with the reports of a reading
// process written to files in the folder, where they are kept whatever ends
// the process: its standard error is the program's, and a report it writes
// there is lost among the program's output, or cut short by the kill.
QByteArray withReportsIn(const char *variable, const QString &folder)
{
    QByteArray options = qgetenv(variable);
    if (!options.isEmpty())
        options += ':';
    return QByteArray(variable) + '=' + options + "log_path=" + QFile::encodeName(folder) + "/reader";
}

// Fails the program when the reading process, which has ended, made a report
// of the sanitizers: its report files in the folder, or the status the
// sanitizers end a process with.
void failOnReports(pid_t process, const QString &folder, bool endedWithReport)
{
    const QDir reports(folder);
    const QStringList files = folder.isEmpty()
        ? QStringList()
        : reports.entryList({QStringLiteral("reader.%1").arg(process), QStringLiteral("reader.%1.*").arg(process)},
                            QDir::Files, QDir::Name);
    QByteArray written;
    for (const QString &name : files) {
        QFile file(reports.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            written += file.readAll();
        file.remove();
    }
    if (!written.isEmpty())
        std::fwrite(written.constData(), 1, size_t(written.size()), stderr);
    // What the sanitizers write that is no report (a warning) only shows.
    if (endedWithReport || written.contains("ERROR: ") || written.contains("runtime error")) {
        std::fprintf(stderr, "The reading process %d made a report of the sanitizers.\n", int(process));
        std::fflush(stderr);
        std::_Exit(BRV_SANITIZER_EXIT_STATUS);
    }
}
#endif

} // namespace

PasteReader &PasteReader::instance()
{
    static PasteReader reader;
    return reader;
}

PasteReader::PasteReader()
{
    keepChildren();
    start();
}

PasteReader::~PasteReader()
{
    stopNoticing();
#ifdef BRV_SANITIZER_EXIT_STATUS
    // A process that is ready ends by itself when its socket closes, so that
    // its leak check runs and what it finds fails the program; one that does
    // not end in time is killed.
    if (m_process > 0 && m_ready) {
        ::close(m_socket);
        m_socket = -1;
        Watch watch(m_process, OwnEnd);
        for (int look = 0; look >= 0 && !hasEnded(m_process, m_processDescriptor, look);)
            look = watch.nextLook();
    }
#endif
    end();
    for (const Ended &ended : m_unreaped) {
        if (!endsNow(ended.process, ended.descriptor) || !reap(ended))
            ::close(ended.descriptor);
    }
}

pid_t PasteReader::process() const
{
    return m_process;
}

QString PasteReader::readingProgram()
{
    const QString name = QStringLiteral("brevander-reader");
    QStringList places;
    if (QCoreApplication::instance())
        places << QCoreApplication::applicationDirPath() + QStringLiteral("/../libexec/") + name;
    // A program run where it was built takes the reading program built with
    // it, before any installed one.
    places << QStringLiteral(BRV_READER_BUILT) << QStringLiteral(BRV_READER_INSTALLED);
    for (const QString &place : places) {
        const QFileInfo program(place);
        if (program.isFile() && program.isExecutable())
            return program.absoluteFilePath();
    }
    return QString();
}

std::vector<QByteArray> PasteReader::environment()
{
    std::vector<QByteArray> variables;
    for (char **variable = environ; *variable; ++variable)
        variables.emplace_back(*variable);
    // The process takes the memory of its first reading in pages of the
    // larger size, where the system has them: a page taken costs the
    // system about as much whatever its size, and a first reading takes
    // some hundred megabytes, which in pages of the ordinary size cost it
    // as much again as the reading itself. Later readings reuse what the
    // first took.
    const QByteArray tunables = "GLIBC_TUNABLES=";
    const auto given = std::find_if(variables.begin(), variables.end(),
                                    [&](const QByteArray &variable) { return variable.startsWith(tunables); });
    if (given == variables.end())
        variables.push_back(tunables + LargePages);
    else if (!given->contains("glibc.malloc.hugetlb"))
        *given += ':' + QByteArray(LargePages);
#ifdef BRV_SANITIZER_EXIT_STATUS
    if (!m_reports) {
        // Named apart from the program's own files, which start with its name.
        m_reports = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/reading-reports-XXXXXX"));
        if (!m_reports->isValid())
            qFatal("No folder for the reports of the reading process's sanitizers");
    }
    const char *const reported[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS"};
    for (const char *name : reported) {
        const QByteArray prefix = QByteArray(name) + '=';
        std::erase_if(variables, [&](const QByteArray &variable) { return variable.startsWith(prefix); });
        variables.push_back(withReportsIn(name, m_reports->path()));
    }
#endif
    return variables;
}

bool PasteReader::start()
{
    if (m_process > 0)
        return true;
    collectEnded();
    const QByteArray program = QFile::encodeName(readingProgram());
    if (program.isEmpty())
        return false;
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    // A paste and what was read of it cross in as few pieces as the system
    // allows: on a busy machine each piece waits for the other process to be
    // given the processor.
    for (const int end : sockets) {
        constexpr int Room = 8 << 20;
        ::setsockopt(end, SOL_SOCKET, SO_SNDBUF, &Room, sizeof Room);
    }
    // The process's end of the pair becomes its descriptor 3; every other
    // descriptor of the program is closed on exec, and closed before it
    // besides, should some library have opened one without saying so.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 3);
    // It reads nothing from the program's standard input and writes nothing
    // to its output, and holds neither: a program whose output is read to
    // its end is not kept waiting by it. Its standard error is the
    // program's, where what Qt warns of shows.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
#endif
    // The process takes the program's number to know when the program has
    // ended: the program may be the first process of its namespace, whose
    // number is 1, which the system also gives a process whose parent ended.
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    char *arguments[] = {const_cast<char *>(program.constData()), const_cast<char *>(parent.constData()), nullptr};
    std::vector<QByteArray> variables = environment();
    std::vector<char *> pointers;
    for (QByteArray &variable : variables)
        pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    // The process leads a session of its own. A system that shares the
    // processor among sessions (as desktops do) gives a session's share to
    // its processes by what they ran of late: in the program's session the
    // process would share the program's, much of which the program's thread
    // keeps while it waits for the paste, and on a busy machine the paste
    // would take far longer than the same reading in the program. What a
    // terminal sends the program's group (an interrupt, a stop) is then the
    // program's alone to answer; the process ends with the program all the
    // same, when its socket closes.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t process = 0;
    const int failed = ::posix_spawn(&process, program.constData(), &actions, &attributes, arguments, pointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (failed != 0) {
        ::close(sockets[0]);
        return false;
    }
    m_process = process;
    // The process cannot have been reaped yet: the program keeps its
    // children until it waits for them (keepChildren).
    m_processDescriptor = processDescriptor(process);
    m_socket = sockets[0];
    m_ready = false;
    noticeEnd();
    return true;
}

void PasteReader::end()
{
    if (m_process <= 0)
        return;
    stopNoticing();
    if (m_socket >= 0)
        ::close(m_socket);
    killProcess(m_process, m_processDescriptor);
    const Ended ended{m_process, m_processDescriptor};
    m_process = 0;
    m_processDescriptor = -1;
    m_socket = -1;
    m_ready = false;
    m_replacement = false;
    if (!endsNow(ended.process, ended.descriptor) || !reap(ended))
        m_unreaped.push_back(ended);
}

bool PasteReader::reap(const Ended &ended)
{
    siginfo_t info{};
    int result;
    while ((result = ended.descriptor >= 0 ? ::waitid(idtype_t(P_PIDFD), id_t(ended.descriptor), &info, WEXITED | WNOHANG)
                                          : ::waitid(P_PID, id_t(ended.process), &info, WEXITED | WNOHANG))
               < 0
           && errno == EINTR) {
    }
    // Ended, but held by a tracer that has not yet let it go.
    if (result == 0 && info.si_pid == 0)
        return false;
    if (ended.descriptor >= 0)
        ::close(ended.descriptor);
#ifdef BRV_SANITIZER_EXIT_STATUS
    // A report of the sanitizers in the reading process fails the program
    // that started it, as one in the program itself does.
    const bool reported = result == 0 && info.si_code == CLD_EXITED && info.si_status == BRV_SANITIZER_EXIT_STATUS;
    failOnReports(ended.process, m_reports ? m_reports->path() : QString(), reported);
#endif
    return true;
}

void PasteReader::collectEnded()
{
    std::erase_if(m_unreaped,
                  [this](const Ended &ended) { return hasEnded(ended.process, ended.descriptor, 0) && reap(ended); });
    if (m_process <= 0)
        return;
    // A process whose socket has closed is as good as ended.
    char said = 0;
    const ssize_t peeked = ::recv(m_socket, &said, 1, MSG_PEEK | MSG_DONTWAIT);
    if (peeked != 0 && !hasEnded(m_process, m_processDescriptor, 0))
        return;
    // A process that had said it is ready and then ended (ended from
    // outside, or by a lack of memory) is replaced; one that ended while it
    // started is not started again until a paste asks for it, nor one that
    // ended before any paste after replacing another so: a process that
    // cannot stay up is not started again and again.
    const bool replace = (m_ready || (peeked == 1 && said == 'R')) && !m_replacement;
    end();
    if (replace && start())
        m_replacement = true;
}

void PasteReader::noticeEnd()
{
    QCoreApplication *const application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return;
    // The descriptor of a process is readable once it has ended; without
    // one, its socket is, once closed (and when it says it is ready).
    const int watched = m_processDescriptor >= 0 ? m_processDescriptor : m_socket;
    m_endNotice = new QSocketNotifier(watched, QSocketNotifier::Read, application);
    QObject::connect(m_endNotice, &QSocketNotifier::activated, application, [this] {
        if (m_processDescriptor < 0 && !m_ready) {
            char said = 0;
            m_ready = ::recv(m_socket, &said, 1, MSG_DONTWAIT) == 1 && said == 'R';
        }
        collectEnded();
    });
}

void PasteReader::stopNoticing()
{
    if (!m_endNotice)
        return;
    m_endNotice->setEnabled(false);
    m_endNotice->deleteLater();
    m_endNotice = nullptr;
}

bool PasteReader::awaitReady(std::chrono::nanoseconds time)
{
    // A process there before the paste that fails to become ready (stopped
    // or ended since it started) is replaced, as one found stopped or ended
    // once ready is; one started for this paste is not.
    const bool found = m_process > 0;
    for (bool first = true;; first = false) {
        if (!start())
            return false;
        if (m_ready)
            return true;
        // The start is watched as the reading is, with a watch of its own:
        // what the paste costs is the reading's alone. Once ready, the
        // process readies what a first reading sets up until it is asked
        // for something: asked whether it is there, it answers once it has
        // stopped, within the start's time.
        Watch starting(m_process, time);
        if (await(m_socket, POLLIN, starting))
            takeReady();
        if (m_ready && answers(m_socket, starting))
            return true;
        // One that makes progress goes on starting, for the next paste,
        // unless it was asked and did not answer in time; one that stopped,
        // ended or took far too long is replaced.
        const Watch::Verdict verdict = starting.verdict();
        time -= starting.spent();
        if (!m_ready && verdict == Watch::Verdict::TimeUp
            && processorTime(m_process) <= std::chrono::nanoseconds(MostStarting).count())
            return false;
        end();
        // One that ended as it started may have been ended from outside, and
        // another is waited for, as for one that stopped before the paste;
        // one this paste started that made no progress has held the paste
        // long enough. The next paste starts another (the program may be
        // mended by then).
        const bool replace = verdict == Watch::Verdict::Gone || (verdict == Watch::Verdict::NoProgress && found);
        if (!first || !replace)
            return false;
    }
}

void PasteReader::takeReady()
{
    if (m_ready || m_socket < 0)
        return;
    char said = 0;
    m_ready = ::recv(m_socket, &said, 1, MSG_DONTWAIT) == 1 && said == 'R';
}

namespace {

// What a request comes as on the socket: its length and its bytes, after a
// length of nothing when the process is asked first whether it is there.
QByteArray handedOver(const PasteReading::Request &request, bool asking)
{
    const QByteArray bytes = request.toBytes();
    const qint64 nothing = 0;
    const qint64 length = bytes.size();
    QByteArray message;
    message.reserve(qsizetype(2 * sizeof length) + bytes.size());
    if (asking)
        message.append(reinterpret_cast<const char *>(&nothing), sizeof nothing);
    message.append(reinterpret_cast<const char *>(&length), sizeof length);
    message.append(bytes);
    return message;
}

// Takes back what was read of the request handed over, while the watch
// allows: the transcript of what the process read, read back here while the
// process lays the text out.
bool takeBack(int socket, const PasteReading::Request &request, Watch &watch, QTextDocumentFragment &read)
{
    // Reading styled text gives a document of no more characters than some
    // for each character of the text (a cell spanning many columns made of
    // a few), each written in a few bytes: a transcript that claims more is
    // damaged.
    const qint64 most = std::max<qint64>(qint64(1) << 24, 256 * qint64(request.text.size()));
    qint64 transcriptLength = 0;
    if (!receive(socket, reinterpret_cast<char *>(&transcriptLength), sizeof transcriptLength, watch)
        || transcriptLength <= 0 || transcriptLength > most)
        return false;
    QByteArray transcript(transcriptLength, Qt::Uninitialized);
    if (!receive(socket, transcript.data(), transcriptLength, watch))
        return false;
    const int tableRoom = std::max(0, TableNesting::Deepest - request.tablesAround);
    if (!DocumentTranscript::read(transcript, read, tableRoom))
        return false;
    char laidOut = 0;
    return receive(socket, &laidOut, 1, watch) && laidOut == 'L';
}

} // namespace

PasteReader::Outcome PasteReader::read(const PasteReading::Request &request, std::chrono::milliseconds time,
                                       QTextDocumentFragment &fragment)
{
    fragment = QTextDocumentFragment();
    collectEnded();
    // What the process read of the paste handed over, taken back while the
    // watch allows; a process that fails is ended, and a new one made ready
    // for the next paste.
    const auto taken = [&](Watch &watch) {
        QTextDocumentFragment read;
        if (!takeBack(m_socket, request, watch, read)) {
            end();
            start();
            return Outcome::Failed;
        }
        fragment = read;
        return Outcome::Read;
    };
    // A process that ended, stopped or hangs since it said it was ready (by
    // someone else's doing, or a lack of memory) is replaced, and the paste
    // handed to its replacement, so that only the paste's own reading
    // decides; also at the first paste. The process is asked whether it is
    // there with the paste itself, in one message, so that the paste waits
    // once for the other process to be given the processor, not once for
    // the answer and again for the paste: it answers before it reads the
    // paste, and one that does not answer has read none of it. Asking and
    // starting a replacement share the time the paste has for a start.
    takeReady();
    std::chrono::nanoseconds forStart = time;
    if (m_ready) {
        Watch asked(m_process, time);
        // The reading is watched from the handing over: once it has
        // answered, the process reads the paste and nothing else.
        Watch watch(m_process, time);
        const QByteArray message = handedOver(request, true);
        char answer = 0;
        if (send(m_socket, message.constData(), message.size(), asked) && receive(m_socket, &answer, 1, asked)
            && answer == 'R') {
            m_replacement = false;
            return taken(watch);
        }
        forStart -= asked.spent();
        end();
    }
    if (!awaitReady(forStart))
        return Outcome::NotTried;
    m_replacement = false;
    Watch watch(m_process, time);
    const QByteArray message = handedOver(request, false);
    if (!send(m_socket, message.constData(), message.size(), watch)) {
        end();
        start();
        return Outcome::Failed;
    }
    return taken(watch);
}
