#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the test's process, failing it, when the step it guards has not ended
// within the bound: a step that freezes the thread it runs on fails instead
// of stalling the suite. Guards from its making to its end.
class Watchdog
{
public:
    Watchdog(std::chrono::milliseconds bound, const char *step)
        : m_thread([this, bound, step] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_ended.wait_for(lock, bound, [this] { return m_done; })) {
                std::fprintf(stderr, "FAIL!  : %s did not end within %lld ms\n", step,
                             static_cast<long long>(bound.count()));
                std::fflush(stderr);
                std::_Exit(EXIT_FAILURE);
            }
        })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_thread.join();
    }

    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    // Started last, when what it reads is made.
    std::thread m_thread;
};
