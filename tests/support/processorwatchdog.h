#pragma once

#include "stepguard.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <dirent.h>
#include <pthread.h>
#include <unistd.h>

// Ends the test's process, failing it, when the step it guards has cost more
// processor time than the bound: the time of the thread that made the
// watchdog and of the test's child processes that run the program named (the
// reading process). A machine busy with other work spreads that time over
// more of the wall's, and work that only keeps the machine busy in other
// threads of the test adds none to it, so that a bound in processor time
// scales as the program's own bounds do, busy or idle; a step that spins
// without end fails instead of stalling the suite. Qt Test's own bound on a
// test function ends a step that waits without end. Guards from its making
// to its end.
class ProcessorWatchdog
{
public:
    ProcessorWatchdog(std::chrono::milliseconds bound, const char *step, std::string program)
        : m_program(std::move(program)), m_clock(threadClock()), m_startThread(threadTime()),
          m_startTicks(childTicks()), m_guard(std::chrono::milliseconds(100), [this, bound, step] {
              const std::chrono::milliseconds spent = spentTime();
              if (spent <= bound)
                  return std::string();
              return std::string(step) + " took more than " + std::to_string(bound.count())
                     + " ms of processor time (" + std::to_string(spent.count()) + " ms)";
          })
    {
    }

private:
    static clockid_t threadClock()
    {
        clockid_t clock{};
        if (::pthread_getcpuclockid(::pthread_self(), &clock) != 0)
            return CLOCK_THREAD_CPUTIME_ID;
        return clock;
    }

    std::chrono::nanoseconds threadTime() const
    {
        timespec time{};
        ::clock_gettime(m_clock, &time);
        return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    }

    // The processor time, in clock ticks, of each child process of the test
    // that runs the program.
    std::map<int, long long> childTicks() const
    {
        std::map<int, long long> ticks;
        const std::string tasks = "/proc/" + std::to_string(::getpid()) + "/task";
        DIR *directory = ::opendir(tasks.c_str());
        if (!directory)
            return ticks;
        std::vector<int> children;
        while (const dirent *entry = ::readdir(directory)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream list(tasks + "/" + entry->d_name + "/children");
            children.insert(children.end(), std::istream_iterator<int>(list), std::istream_iterator<int>());
        }
        ::closedir(directory);
        for (const int child : children) {
            const std::string folder = "/proc/" + std::to_string(child);
            char target[4096];
            const ssize_t length = ::readlink((folder + "/exe").c_str(), target, sizeof target - 1);
            if (length <= 0)
                continue;
            const std::string path(target, std::size_t(length));
            if (path.substr(path.find_last_of('/') + 1) != m_program)
                continue;
            // The fields after the name, which may hold spaces, in
            // parentheses: user and system time are the 12th and 13th.
            std::ifstream stat(folder + "/stat");
            const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::vector<std::string> fields;
            std::size_t at = close + 2;
            while (at < line.size()) {
                const std::size_t end = line.find(' ', at);
                fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
                if (end == std::string::npos)
                    break;
                at = end + 1;
            }
            if (fields.size() > 12)
                ticks[child] = std::stoll(fields[11]) + std::stoll(fields[12]);
        }
        return ticks;
    }

    // What the step has cost so far: a child that has ended keeps the time
    // it was last seen to have taken.
    std::chrono::milliseconds spentTime()
    {
        for (const auto &[child, ticks] : childTicks())
            m_lastTicks[child] = ticks;
        long long ticks = 0;
        for (const auto &[child, last] : m_lastTicks) {
            const auto start = m_startTicks.find(child);
            ticks += last - (start == m_startTicks.end() ? 0 : start->second);
        }
        static const long perSecond = ::sysconf(_SC_CLK_TCK);
        return std::chrono::duration_cast<std::chrono::milliseconds>(threadTime() - m_startThread)
               + std::chrono::milliseconds(ticks * 1000 / perSecond);
    }

    const std::string m_program;
    const clockid_t m_clock;
    const std::chrono::nanoseconds m_startThread;
    const std::map<int, long long> m_startTicks;
    std::map<int, long long> m_lastTicks;
    // Made last, when what it reads is made.
    StepGuard m_guard;
};
