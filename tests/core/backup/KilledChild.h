// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

#include <chrono>
#include <random>

namespace koravel::test {

// How a child program ended.
struct ChildEnd {
    // It wrote its byte to file descriptor 3, saying it was about to start.
    bool started = false;
    bool killed = false;
    int exitCode = -1;
};

// Starts `program` with `arguments`, waits for its byte on file descriptor 3, lets it run for
// `delay` and kills it (SIGKILL), unless it ended first.
ChildEnd killAfter(const char* program, const QStringList& arguments, std::chrono::nanoseconds delay);

// Starts `program` and waits for it to end by itself or by a signal it raised.
ChildEnd waitFor(const char* program, const QStringList& arguments);

// Random moments to kill a child at, from 0 to a few times the time the child's task takes.
// When the machine is loaded the child is slower than measured; a long run of kills that all
// fell before the task was done widens the range, so that kills after it keep coming.
class KillDelays {
public:
    KillDelays(unsigned seed, std::chrono::nanoseconds taskTime);

    std::chrono::nanoseconds next();
    // After each kill: whether the child had finished its task at least once.
    void outcome(bool finished);

private:
    static constexpr int widenAfter = 15;

    std::mt19937 random_;
    std::chrono::nanoseconds range_;
    int unfinishedInARow_ = 0;
};

} // namespace koravel::test
