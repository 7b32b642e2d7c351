#pragma once

#include <vector>

// What a comparison matrix derives from its grid: the local priorities, the
// idealized priorities and the consistency ratio, one entry per row.
struct ComputedPriorities
{
    std::vector<double> priorities;
    std::vector<double> idealizedPriorities;
    double consistencyRatio = 0.0;
};
