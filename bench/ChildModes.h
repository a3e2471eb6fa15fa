// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel::bench {

// The child side of the cases that run in a process of their own, selected by the arguments
// after "--child":
//   open-form TREE     the main window opening TREE and painting its tree
//   open-libxml2 TREE  libxml2 parsing TREE alone
//   start TREE         the program's start-up on TREE, until the main window is shown and painted
//   show-items FOLDER  for profiling: writes the viewer rows' photo-like collection into FOLDER
//                      and shows its two items in the viewer 200 times each
// The first two print "SECONDS PEAK_KB_BEFORE PEAK_KB_AFTER": the time of the open and the
// process's peak resident memory just before and after it; the difference is the open's own.
// Returns the exit status.
int runChildMode(int argc, char** argv);

} // namespace koravel::bench
