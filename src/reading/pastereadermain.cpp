// The reading process: reads the styled text a text field is pasted for the
// program that started it, which may end it at any time (see PasteReader).
// It takes its requests on descriptor 3, and the program's number as its
// argument.

#include "pastereading.h"

#include <QGuiApplication>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifdef BRV_SANITIZER_EXIT_STATUS
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The memory the process may take, in bytes: about twice what reading the
// largest ordinary pastes takes (a table of 5 MB takes about 470 MB at its
// peak, a word processor's document of 2 MB 150 MB, a README of 1 MB 95 MB).
// A paste that needs more is one of the costly ones whose reading grows
// without end; it fails here, and the field takes it as text.
constexpr rlim_t MostMemory = rlim_t(1024) << 20;

// The status the process ends with when a paste needs more memory than it
// may take.
constexpr int OutOfMemory = 3;

// Ends with the program that started it, however that ends: the program's
// number, given, is compared with the parent's, as the program may be the
// first process of its namespace, whose number a process also gets as its
// parent when its own parent has ended.
bool parentIsThere(int argc, char **argv)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 2)
        return ::getppid() != 1;
    char *end = nullptr;
    errno = 0;
    const long long parent = std::strtoll(argv[1], &end, 10);
    return errno == 0 && end != argv[1] && *end == '\0' && parent == ::getppid();
}

// Holds nothing of the program's but its socket, whatever the program left
// open without closing it on exec.
void closeInherited()
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 4U, ~0U, 0U) == 0)
        return;
#endif
    const long most = ::sysconf(_SC_OPEN_MAX);
    for (long descriptor = 4; descriptor < (most > 0 ? most : 1024); ++descriptor)
        ::close(int(descriptor));
}

// Bounds the memory the process takes. The address sanitizer maps terabytes
// of shadow memory and allocates from regions of its own, which a bound on
// the process's data refuses from the start: its build reads without one,
// as the sanitizers' own checks are what it is for.
void boundMemory()
{
#ifndef BRV_SANITIZER_EXIT_STATUS
    rlim_t most = MostMemory;
    // For tests: a lower bound, in megabytes.
    const QByteArray lower = qgetenv("BREVANDER_READER_MEMORY_MB");
    bool number = false;
    const qint64 megabytes = lower.toLongLong(&number);
    if (number && megabytes > 0 && rlim_t(megabytes) < (MostMemory >> 20))
        most = rlim_t(megabytes) << 20;
    rlimit data{};
    if (::getrlimit(RLIMIT_DATA, &data) == 0 && (data.rlim_cur == RLIM_INFINITY || data.rlim_cur > most)) {
        data.rlim_cur = most;
        ::setrlimit(RLIMIT_DATA, &data);
    }
#endif
    // A process that fails for a lack of memory leaves no core of its size.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
}

#ifdef BRV_SANITIZER_EXIT_STATUS
// Kept where the compiler cannot see through it, so that nothing it does is
// taken away.
void *volatile kept = nullptr;
volatile int seen = 0;
volatile unsigned spun = 0;

// For the test that the sanitizers' reports of this process fail the program
// that started it, in the sanitizers' build alone: the report named in the
// environment, made at start-up.
void makeReportAsked()
{
    const QByteArray asked = qgetenv("BREVANDER_READER_REPORT");
    if (asked.isEmpty())
        return;
    kept = std::malloc(64);
    std::memset(kept, 1, 64);
    if (asked == "overflow") {
        seen = static_cast<volatile char *>(kept)[64 + seen % 2];
        return;
    }
    // Lost, for the leak check to find.
    kept = nullptr;
    if (asked == "leak")
        return;
    // A report made, after which the process stalls or spins until the
    // program ends it.
    __lsan_do_recoverable_leak_check();
    if (asked == "stall") {
        for (;;)
            ::pause();
    }
    for (;;)
        spun = spun + 1;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    if (!parentIsThere(argc, argv))
        return 1;
    closeInherited();
    boundMemory();
#ifdef BRV_SANITIZER_EXIT_STATUS
    makeReportAsked();
#endif
    // It shows nothing: the offscreen platform lays text out with the same
    // fonts, and needs no display.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArguments = 1;
    QGuiApplication application(qtArguments, argv);
    try {
        return PasteReading::serve(3);
    } catch (const std::bad_alloc &) {
        return OutOfMemory;
    }
}
