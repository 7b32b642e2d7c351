#pragma once

#include "stepguard.h"

#include <chrono>
#include <string>

// Ends the test's process, failing it, when the step it guards has not ended
// within the bound: a step that freezes the thread it runs on fails instead
// of stalling the suite. Guards from its making to its end.
class Watchdog
{
public:
    Watchdog(std::chrono::milliseconds bound, const char *step)
        : m_guard(bound, [bound, step] {
            return std::string(step) + " did not end within " + std::to_string(bound.count()) + " ms";
        })
    {
    }

private:
    StepGuard m_guard;
};
