#include "terminationsignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handler may only write to a descriptor; the event loop reads
// the other end.
int signalPair[2] = {-1, -1};

// The first request to end; the ones after it change nothing.
volatile std::sig_atomic_t firstSignal = 0;

// How long the program has to end on its own. Reading a large or stalled file
// runs no event loop, so the request may not even be seen: when the time is
// up, the request ends the program the system's way.
constexpr unsigned int GraceSeconds = 3;

constexpr int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

void endAsTheSystemDoes(int)
{
    const int signal = firstSignal;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    ::raise(signal);
}

void onSignal(int signal)
{
    if (firstSignal == 0) {
        firstSignal = signal;
        ::alarm(GraceSeconds);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPair[0], &byte, 1);
}

void handleWith(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignal::TerminationSignal(QObject *parent)
    : QObject(parent)
{
    // Closed on exec, so that no process the program starts holds it.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPair) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPair[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPair[1], &byte, 1);
        emit received();
    });
    handleWith(SIGALRM, endAsTheSystemDoes);
    for (int signal : EndingSignals)
        handleWith(signal, onSignal);
}

TerminationSignal::~TerminationSignal()
{
    if (!m_notifier)
        return;
    for (int signal : EndingSignals)
        handleWith(signal, SIG_DFL);
    // The program has ended in time.
    ::alarm(0);
    handleWith(SIGALRM, SIG_DFL);
    firstSignal = 0;
    delete m_notifier;
    ::close(signalPair[0]);
    ::close(signalPair[1]);
    signalPair[0] = signalPair[1] = -1;
}
