#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Keeps every core of the machine busy several times over, from its making
// to its end: threads that only spin, as a machine loaded by other work
// looks to a process that wants the processor.
class BusyMachine
{
public:
    explicit BusyMachine(unsigned perCore = 4)
    {
        const unsigned threads = perCore * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < threads; ++i) {
            m_threads.emplace_back([this] {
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
    }

    BusyMachine(const BusyMachine &) = delete;
    BusyMachine &operator=(const BusyMachine &) = delete;

private:
    std::atomic<bool> m_busy = true;
    std::vector<std::thread> m_threads;
};
