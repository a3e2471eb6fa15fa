// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QString>

#include <vector>

namespace koravel::bench {

// Opening a catalogue in the main window against the plain iconv + pugixml parse of the same file
// (time and peak memory) and against libxml2's document (memory), each side run in a child
// process of its own.
std::vector<CaseResult> openCatalogueCases(const QString& treePath, const std::string& itemsLabel);

// The program's start on a catalogue until the main window is usable, from spawn to that point,
// with no login.
CaseResult startCase(const QString& treePath, const std::string& itemsLabel);

// The program's whole start with its login: from spawn to the login dialog, and from the answer to
// the dialog to the usable main window (the catalogue opened). The collection's password is set
// to the one the benchmark answers with.
std::vector<CaseResult> loginCases(const QString& treePath, const std::string& itemsLabel);

} // namespace koravel::bench
