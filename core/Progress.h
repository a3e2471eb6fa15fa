// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace koravel {

// How a long task (a backup, a restore, a compacting, an export or an import) tells how far it
// is: the fraction done, from 0 to 1, rising. The answer says whether to go on: false cancels the
// task, which then undoes what it wrote. An empty function is never asked.
using Progress = std::function<bool(double fraction)>;

// Thrown inside a task when a Progress answers false; the task's public functions catch it and
// report the cancel in their result, so it never reaches their caller.
struct ProgressCancelled {};

// Asks the Progress, throwing ProgressCancelled when it answers false.
void reportProgress(const Progress& progress, double fraction);

// The Progress of one stage of a task that covers [from, to] of the whole.
Progress progressStage(const Progress& whole, double from, double to);

} // namespace koravel
