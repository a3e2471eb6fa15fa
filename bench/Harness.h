// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace koravel::bench {

// How many times each side of a case runs; the table shows the median.
constexpr int runsPerCase = 5;

// One row of the table. A case with a target compares its median with the baseline's; a context
// row (target 0) only shows its absolute figure.
struct CaseResult {
    std::string name;
    std::string unit; // "s" or "MB"
    double median = 0;
    double baselineMedian = 0;
    double target = 0;
};

double median(std::vector<double> values);

// Wall-clock seconds of one call.
double secondsOf(const std::function<void()>& work);

// Runs `work` runsPerCase times (with `prepare` before each run, not timed) and returns the
// median in seconds.
double medianSeconds(const std::function<void()>& work, const std::function<void()>& prepare = {});

// Medians of a case and its baseline, run alternately (case, baseline, case, ...) runsPerCase
// times each, so that a change in the machine's load between runs touches both sides alike.
struct MedianPair {
    double work = 0;
    double baseline = 0;
};
MedianPair medianPairSeconds(const std::function<void()>& work, const std::function<void()>& baseline);

void printTable(const std::vector<CaseResult>& results);

} // namespace koravel::bench
