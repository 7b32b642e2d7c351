#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/types.h>
#include <unistd.h>

// Keeps the processors the test runs on busy several times over, from its
// making to its end: work that only spins, as a machine loaded by other work
// looks to a process that wants the processor. The test, its child
// processes (the reading process among them) and the spinning work are held
// to a few of the processors the test may use, so that the load meets what
// the test runs and leaves the rest of the machine to the tests run beside
// it. The work spins in threads of the test's own, or in processes of their
// own, each a session of its own as another program's is: a system that
// shares the processor among sessions and processes gives those their own
// shares, where threads of the test share the test's.
class BusyMachine
{
public:
    // Where the work spins.
    enum class Load { Threads, Processes };

    explicit BusyMachine(unsigned perCore = 4, Load load = Load::Threads)
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0)
            CPU_SET(0, &allowed);
        m_allowed = allowed;
        std::vector<int> processors;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &allowed))
                processors.push_back(cpu);
        }
        // Tests run side by side start from different processors.
        const std::size_t first = std::size_t(::getpid()) % processors.size();
        CPU_ZERO(&m_held);
        const std::size_t held = std::min<std::size_t>(HeldProcessors, processors.size());
        for (std::size_t i = 0; i < held; ++i)
            CPU_SET(processors[(first + i) % processors.size()], &m_held);
        for (pid_t task : tasksOf(::getpid()))
            hold(task);
        for (pid_t child : childrenOf(::getpid())) {
            for (pid_t task : tasksOf(child))
                hold(task);
        }
        const unsigned spinners = perCore * unsigned(held);
        if (load == Load::Processes) {
            for (unsigned i = 0; i < spinners; ++i)
                startSpinningProcess();
            return;
        }
        for (unsigned i = 0; i < spinners; ++i) {
            m_threads.emplace_back([this] {
                ::pthread_setaffinity_np(::pthread_self(), sizeof m_held, &m_held);
                volatile unsigned spin = 0;
                while (m_busy.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
        }
    }

    ~BusyMachine()
    {
        m_busy = false;
        for (std::thread &thread : m_threads)
            thread.join();
        for (pid_t process : m_processes) {
            ::kill(process, SIGKILL);
            while (::waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        for (const auto &[task, was] : m_heldTasks)
            ::sched_setaffinity(task, sizeof was, &was);
        // Children started meanwhile took the held processors from the test.
        for (pid_t child : childrenOf(::getpid())) {
            for (pid_t task : tasksOf(child))
                ::sched_setaffinity(task, sizeof m_allowed, &m_allowed);
        }
    }

    BusyMachine(const BusyMachine &) = delete;
    BusyMachine &operator=(const BusyMachine &) = delete;

private:
    static constexpr std::size_t HeldProcessors = 2;

    // The numbers of the threads of the process.
    static std::vector<pid_t> tasksOf(pid_t process)
    {
        std::vector<pid_t> tasks;
        const std::string folder = "/proc/" + std::to_string(process) + "/task";
        if (DIR *directory = ::opendir(folder.c_str())) {
            while (const dirent *entry = ::readdir(directory)) {
                const pid_t task = pid_t(std::atoi(entry->d_name));
                if (task > 0)
                    tasks.push_back(task);
            }
            ::closedir(directory);
        }
        return tasks;
    }

    // The child processes of the process, started by any of its threads.
    static std::vector<pid_t> childrenOf(pid_t process)
    {
        std::vector<pid_t> children;
        for (pid_t task : tasksOf(process)) {
            std::ifstream list("/proc/" + std::to_string(process) + "/task/" + std::to_string(task) + "/children");
            std::copy(std::istream_iterator<pid_t>(list), std::istream_iterator<pid_t>(), std::back_inserter(children));
        }
        return children;
    }

    // A process that spins on the held processors until it is killed, or
    // until the test ends, should it end without killing it.
    void startSpinningProcess()
    {
        const pid_t parent = ::getpid();
        const pid_t process = ::fork();
        if (process == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(0);
            ::setsid();
            ::sched_setaffinity(0, sizeof m_held, &m_held);
            volatile unsigned spin = 0;
            for (;;)
                spin = spin + 1;
        }
        if (process > 0)
            m_processes.push_back(process);
    }

    void hold(pid_t task)
    {
        cpu_set_t was;
        CPU_ZERO(&was);
        if (::sched_getaffinity(task, sizeof was, &was) == 0 && ::sched_setaffinity(task, sizeof m_held, &m_held) == 0)
            m_heldTasks.emplace_back(task, was);
    }

    cpu_set_t m_allowed;
    cpu_set_t m_held;
    std::vector<std::pair<pid_t, cpu_set_t>> m_heldTasks;
    std::atomic<bool> m_busy = true;
    std::vector<std::thread> m_threads;
    std::vector<pid_t> m_processes;
};
