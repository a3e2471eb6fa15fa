// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace koravel::bench {

// Times pieces of work, reduces repeated runs to a median and prints the results as a table with a
// verdict for each row that has a target. Single calls are timed on a monotonic clock, so setting
// the system time does not disturb them. Times stay in seconds throughout and become milliseconds
// only when printed.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    // Sorts the by-value copy, so the caller's list keeps its order.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // With an even count the two middle values are averaged: 1, 2, 3, 10 has middle 2 and gives (2
    // + 3) / 2 = 2.5.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double medianSeconds(const std::function<void()>& work, const std::function<void()>& prepare) {
    std::vector<double> times;
    for (int run = 0; run < runsPerCase; ++run) {
        // The default is an empty function, and calling that would throw.
        if (prepare)
            prepare();
        times.push_back(secondsOf(work));
    }
    return median(times);
}

MedianPair medianPairSeconds(const std::function<void()>& work, const std::function<void()>& baseline) {
    std::vector<double> workTimes, baselineTimes;
    for (int run = 0; run < runsPerCase; ++run) {
        workTimes.push_back(secondsOf(work));
        baselineTimes.push_back(secondsOf(baseline));
    }
    return {median(workTimes), median(baselineTimes)};
}

namespace {

// Seconds are shown as milliseconds, so 0.0123 gives "12.30 ms"; other units keep the value with
// one decimal.
std::string figure(double value, const std::string& unit) {
    char text[32];
    if (unit == "s")
        std::snprintf(text, sizeof text, "%.2f ms", value * 1000);
    else
        std::snprintf(text, sizeof text, "%.1f %s", value, unit.c_str());
    return text;
}

} // namespace

void printTable(const std::vector<CaseResult>& results) {
    // Starts at the length of the heading "case", so short names cannot make the column narrower
    // than it.
    int nameWidth = 4;
    for (const CaseResult& result : results)
        nameWidth = std::max(nameWidth, static_cast<int>(result.name.size()));
    const auto row = [nameWidth](const std::string& name, const std::string& median,
                                 const std::string& baseline, const char* ratio, const char* target,
                                 const char* verdict) {
        std::printf("| %-*s | %12s | %12s | %6s | %7s | %-7s |\n", nameWidth, name.c_str(), median.c_str(),
                    baseline.c_str(), ratio, target, verdict);
    };
    row("case", "median", "baseline", "ratio", "target", "result");
    // Each rule is two dashes wider than its column, for the spaces beside the bars: 12 + 2 = 14.
    std::printf("|%s|%s|%s|%s|%s|%s|\n", std::string(nameWidth + 2, '-').c_str(),
                std::string(14, '-').c_str(), std::string(14, '-').c_str(), std::string(8, '-').c_str(),
                std::string(9, '-').c_str(), std::string(9, '-').c_str());
    for (const CaseResult& result : results) {
        if (result.target <= 0) {
            row(result.name, figure(result.median, result.unit), "-", "-", "-", "context");
            continue;
        }
        const double ratio = result.baselineMedian > 0 ? result.median / result.baselineMedian : 0;
        char ratioText[16], targetText[16];
        std::snprintf(ratioText, sizeof ratioText, "%.3f", ratio);
        std::snprintf(targetText, sizeof targetText, "<= %.2f", result.target);
        // The verdict uses the unrounded ratio: 0.1004 against 0.10 prints as 0.100 and is still a
        // miss.
        row(result.name, figure(result.median, result.unit), figure(result.baselineMedian, result.unit),
            ratioText, targetText, ratio <= result.target ? "pass" : "miss");
    }
    std::fflush(stdout);
}

} // namespace koravel::bench
