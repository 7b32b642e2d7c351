#include "pastereader.h"

#include "documenttranscript.h"
#include "sockettransfer.h"
#include "tablenesting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using namespace std::chrono_literals;

// How long a reading process may spend no processor time on a paste before
// it counts as stuck: far longer than any wait of a busy machine's.
constexpr auto Stuck = 5s;
// How long a process that is starting may take to say it is ready.
constexpr auto Starting = 60s;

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
    Watch(pid_t process, std::chrono::milliseconds time)
        : m_process(process)
        , m_start(processorTime(process))
        , m_time(std::chrono::nanoseconds(time).count())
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
            return -1;
        if (spent - m_start > m_time)
            return -1;
        // Time spent here between looks, reading what the process wrote,
        // is no time the process failed to spend.
        const bool watched = m_sinceLook.isValid() && m_sinceLook.elapsed() < 1000;
        m_sinceLook.start();
        if (spent != m_lastSpent || !watched) {
            m_lastSpent = spent;
            m_lastProgress.setRemainingTime(Stuck);
        } else if (m_lastProgress.hasExpired()) {
            return -1;
        }
        // The time left, in milliseconds of the processor, is at least as
        // long on the wall; no longer than a tenth of a second between looks.
        const qint64 left = (m_time - (spent - m_start)) / 1'000'000 + 1;
        return int(std::min<qint64>(left, 100));
    }

private:
    pid_t m_process;
    qint64 m_start;
    qint64 m_time;
    qint64 m_lastSpent;
    QDeadlineTimer m_lastProgress;
    QElapsedTimer m_sinceLook;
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

} // namespace

PasteReader &PasteReader::instance()
{
    static PasteReader reader;
    return reader;
}

PasteReader::PasteReader()
{
    start();
}

PasteReader::~PasteReader()
{
    end();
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

bool PasteReader::start()
{
    if (m_process > 0)
        return true;
    const QByteArray program = QFile::encodeName(readingProgram());
    if (program.isEmpty())
        return false;
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return false;
    // The process's end of the pair becomes its descriptor 3; every other
    // descriptor of the program is closed on exec.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 3);
    char *arguments[] = {const_cast<char *>(program.constData()), nullptr};
    pid_t process = 0;
    const int failed = ::posix_spawn(&process, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (failed != 0) {
        ::close(sockets[0]);
        return false;
    }
    m_process = process;
    m_socket = sockets[0];
    m_ready = false;
    return true;
}

bool PasteReader::awaitReady()
{
    if (m_ready)
        return true;
    // Starting takes the time it takes on the wall, whatever the load.
    const QDeadlineTimer deadline(Starting);
    for (;;) {
        pollfd ready = {m_socket, POLLIN, 0};
        const int result = ::poll(&ready, 1, int(std::min<qint64>(deadline.remainingTime(), 1000)));
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0 || (result == 0 && deadline.hasExpired()))
            return false;
        if (result == 0)
            continue;
        char byte = 0;
        m_ready = ::recv(m_socket, &byte, 1, MSG_DONTWAIT) == 1 && byte == 'R';
        return m_ready;
    }
}

bool PasteReader::answers()
{
    Watch watch(m_process, Stuck);
    const qint64 nothing = 0;
    char answer = 0;
    return send(m_socket, reinterpret_cast<const char *>(&nothing), sizeof nothing, watch)
        && receive(m_socket, &answer, 1, watch) && answer == 'R';
}

void PasteReader::end()
{
    if (m_process <= 0)
        return;
    ::close(m_socket);
    ::kill(m_process, SIGKILL);
    int status = 0;
    while (::waitpid(m_process, &status, 0) < 0 && errno == EINTR) {
    }
#ifdef BRV_SANITIZER_EXIT_STATUS
    // A report of the sanitizers in the reading process fails the program
    // that started it, as one in the program itself does.
    if (WIFEXITED(status) && WEXITSTATUS(status) == BRV_SANITIZER_EXIT_STATUS) {
        std::fputs("The reading process ended with a report of the sanitizers.\n", stderr);
        std::_Exit(BRV_SANITIZER_EXIT_STATUS);
    }
#endif
    m_process = 0;
    m_socket = -1;
    m_ready = false;
}

namespace {

// Hands the request over on the socket and takes back what was read, while
// the watch allows: the transcript of what the process read, read back here
// while the process lays the text out.
bool exchange(int socket, const PasteReading::Request &request, Watch &watch, QTextDocumentFragment &read)
{
    const QByteArray bytes = request.toBytes();
    const qint64 length = bytes.size();
    if (!send(socket, reinterpret_cast<const char *>(&length), sizeof length, watch)
        || !send(socket, bytes.constData(), length, watch))
        return false;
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
    // A process that ended or stopped since the last paste (by someone
    // else's doing, or a lack of memory) is replaced before this paste is
    // handed over, so that only the paste's own reading decides.
    if (!start() || !awaitReady() || !answers()) {
        end();
        if (!start() || !awaitReady())
            return Outcome::NotTried;
    }
    Watch watch(m_process, time);
    QTextDocumentFragment read;
    if (!exchange(m_socket, request, watch, read)) {
        // Ended, and a new process made ready for the next paste.
        end();
        start();
        return Outcome::Failed;
    }
    fragment = read;
    return Outcome::Read;
}
