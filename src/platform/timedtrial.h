#pragma once

#include <chrono>
#include <functional>

// Whether a piece of work ends within a time, found by doing it in a copy of
// the process: Qt's own routines (its reading of HTML above all) have no way
// to be stopped part way, and some inputs cost them minutes. The copy starts
// with all the memory of the process as it is, runs the work on the calling
// thread's copy alone, and is killed when the time is up; the process itself
// only waits, and none of the work's effects reach it. So the work must need
// nothing of the process's other threads, and must change nothing outside
// its own memory: no file, socket or window it writes to.
//
// Nothing is left behind: the copy has ended, and been waited for, when
// run() returns, and it ends with the process should that end first.
class TimedTrial
{
public:
    enum class Outcome {
        // The work ended, without an exception, within the time.
        Ended,
        // The time was up first, or the work failed: it threw, or the copy
        // died (a lack of memory or a crash in Qt ends only the copy).
        Failed,
        // No copy could be made (the system had no room for a process).
        NotTried,
    };

    // Runs the work in a copy of the process for at most the time given.
    static Outcome run(std::chrono::milliseconds bound, const std::function<void()> &work);
};
