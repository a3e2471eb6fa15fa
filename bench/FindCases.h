// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QDir>

#include <vector>

namespace koravel::bench {

// Finding and counting over a collection of a million items, each against the plain SQL or the
// small case it is measured by: a search for a word of four characters and for one character
// (baseline: a LIKE scan over the same columns), the totals of the root (baseline: one plain
// sum over the table), and the item table of a category of 100 000 items opened to its first
// screen (baseline: the same for a category of 100). Writes its collection into `folder`.
std::vector<CaseResult> findCases(const QDir& folder);

} // namespace koravel::bench
