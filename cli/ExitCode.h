// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel::cli {

// What koravel-cli tells the shell it ended with.
enum class ExitCode {
    Done = 0,
    // A message on standard error says why.
    Failed = 1,
    // The command line is wrong: an unknown command, a missing or extra argument, an option the
    // command does not take.
    Usage = 2,
    // Another program has the collection open for writing.
    InUse = 3,
    // The access password was not given.
    AccessRefused = 4,
};

} // namespace koravel::cli
