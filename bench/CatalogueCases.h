// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QString>

#include <vector>

namespace koravel::bench {

// Opening a catalogue in the main window against libxml2 parsing the same file: the time of the
// open and its share of the peak resident memory, each run in a child process of its own.
std::vector<CaseResult> openCatalogueCases(const QString& treePath, const std::string& itemsLabel);

// The program's start on a catalogue until the main window is usable, from spawn to that point.
CaseResult startCase(const QString& treePath, const std::string& itemsLabel);

} // namespace koravel::bench
