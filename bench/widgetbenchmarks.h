#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

// Runs the registered benchmarks inside a QApplication, headless unless the
// caller chose a platform; setUp runs once the application exists.
inline int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &setUp = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The median and longest of the keys' times, and the median of their
// processor times, as the run's counters.
inline void keyCounters(benchmark::State &state, std::vector<double> keys, std::vector<double> processor)
{
    if (keys.empty())
        return;
    std::sort(keys.begin(), keys.end());
    state.counters["median_ms"] = keys[keys.size() / 2];
    state.counters["longest_ms"] = keys.back();
    if (processor.empty())
        return;
    std::sort(processor.begin(), processor.end());
    state.counters["median_cpu_ms"] = processor[processor.size() / 2];
}
