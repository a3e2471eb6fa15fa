// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

namespace koravel::bench {

// What a child run of this program reports back: its standard output and the wall time from
// spawn to exit.
struct ChildOutcome {
    std::string output;
    double wallSeconds = 0;
};

// Runs this program again with `arguments`, waits for it and throws std::runtime_error when it
// does not exit with status 0. A side of a memory case runs alone in its child, so that its peak
// is its own.
ChildOutcome runChild(const std::vector<std::string>& arguments);

} // namespace koravel::bench
