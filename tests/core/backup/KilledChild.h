#pragma once

#include <QStringList>

#include <chrono>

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

} // namespace koravel::test
