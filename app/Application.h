// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel {

// The exit code of a start refused because another program has the collection open.
constexpr int collectionInUseExitCode = 3;
// The exit code of a start that could neither finish nor undo a restore cut short: the files are
// left as they were.
constexpr int collectionUnsettledExitCode = 4;

// Builds the application object, runs the program and returns its exit code: 0 after a run,
// collectionInUseExitCode when the collection folder is locked by another running program,
// collectionUnsettledExitCode when the collection could not be made ready (the user is told why).
// With --help (or -h) it prints the usage and returns 0, before it needs a display.
int runApplication(int argc, char** argv);

} // namespace koravel
