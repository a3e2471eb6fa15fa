// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel {

// The exit code of a start refused because another program has the collection open.
constexpr int collectionInUseExitCode = 3;

// Builds the application object, runs the program and returns its exit code: 0 after a run,
// collectionInUseExitCode when the collection folder is locked by another running program.
int runApplication(int argc, char** argv);

} // namespace koravel
