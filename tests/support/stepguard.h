#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

// Ends the test's process, failing it, when a step it guards has gone on too
// long: a step that freezes or spins fails instead of stalling the suite.
// Each time the period passes with the step still going, it asks the overrun
// check, on a thread of its own, what the step has overrun; a message, where
// there is one, is the failure it reports. Guards from its making to its end.
class StepGuard
{
public:
    StepGuard(std::chrono::milliseconds period, std::function<std::string()> overrun)
        : m_overrun(std::move(overrun)), m_thread([this, period] {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_ended.wait_for(lock, period, [this] { return m_done; })) {
                const std::string failure = m_overrun();
                if (!failure.empty()) {
                    std::fprintf(stderr, "FAIL!  : %s\n", failure.c_str());
                    std::fflush(stderr);
                    std::_Exit(EXIT_FAILURE);
                }
            }
        })
    {
    }

    ~StepGuard()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_one();
        m_thread.join();
    }

    StepGuard(const StepGuard &) = delete;
    StepGuard &operator=(const StepGuard &) = delete;

private:
    const std::function<std::string()> m_overrun;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    // Started last, when what it reads is made.
    std::thread m_thread;
};
