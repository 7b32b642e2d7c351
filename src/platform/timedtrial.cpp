#include "timedtrial.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char EndedByte = 1;

// The copy's part: only what is safe in the copy of a process whose other
// threads are gone, up to the work itself.
[[noreturn]] void runCopy(int reportTo, const std::function<void()> &work)
{
    // The process's own handlers would answer for it on its descriptors; a
    // request to end, or the end of the process, ends the copy at once.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGALRM, SIGPIPE})
        ::sigaction(signal, &standard, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        ::_exit(1);
    try {
        work();
    } catch (...) {
        ::_exit(1);
    }
    const ssize_t written = ::write(reportTo, &EndedByte, 1);
    // Nothing of the process's own end runs in the copy: not its handlers at
    // exit, not the buffers of its streams, which the process still holds.
    ::_exit(written == 1 ? 0 : 1);
}

// Whether the copy reported the work ended before the deadline.
bool awaitReport(int reportFrom, const QDeadlineTimer &deadline)
{
    for (;;) {
        pollfd report = {reportFrom, POLLIN, 0};
        const qint64 left = deadline.remainingTime();
        const int ready = ::poll(&report, 1, int(std::min<qint64>(left, 60'000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0 && !deadline.hasExpired())
            continue;
        if (ready <= 0)
            return false;
        char byte = 0;
        ssize_t read = 0;
        do {
            read = ::read(reportFrom, &byte, 1);
        } while (read < 0 && errno == EINTR);
        return read == 1 && byte == EndedByte;
    }
}

} // namespace

TimedTrial::Outcome TimedTrial::run(std::chrono::milliseconds bound, const std::function<void()> &work)
{
    const QDeadlineTimer deadline(bound);
    int report[2];
    // Closed on exec, so that no program another thread starts holds the
    // copy's end open.
    if (::pipe2(report, O_CLOEXEC) != 0)
        return Outcome::NotTried;
    const pid_t copy = ::fork();
    if (copy < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return Outcome::NotTried;
    }
    if (copy == 0) {
        ::close(report[0]);
        runCopy(report[1], work);
    }
    ::close(report[1]);
    const bool ended = awaitReport(report[0], deadline);
    ::close(report[0]);
    if (!ended)
        ::kill(copy, SIGKILL);
    int status = 0;
    while (::waitpid(copy, &status, 0) < 0 && errno == EINTR) {
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::Ended : Outcome::Failed;
}
