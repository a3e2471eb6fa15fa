// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace koravel {

// How a long task (a backup, a restore, a compacting) tells how far it is: the fraction done,
// from 0 to 1, rising. The answer says whether to go on: false cancels the task, which then
// undoes what it wrote. An empty function is never asked.
using Progress = std::function<bool(double fraction)>;

// Thrown inside the backup code when a Progress answers false; the public functions catch it
// and report the cancel in their result, so it never reaches a caller.
struct BackupCancelled {};

// Asks the Progress, throwing BackupCancelled when it answers false.
void reportProgress(const Progress& progress, double fraction);

// The Progress of one stage of a task that covers [from, to] of the whole.
Progress progressStage(const Progress& whole, double from, double to);

} // namespace koravel
