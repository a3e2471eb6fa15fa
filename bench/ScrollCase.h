// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QString>

namespace koravel::bench {

// Scrolling through a big category: expanding it and initialising every child node in order,
// reading its text, against the same on `smallCategories` categories of a hundredth of the
// size. `treePath` is a catalogue written by CatalogueWriter::writeFlat.
CaseResult scrollCase(const QString& treePath, int bigCategoryItems, int smallCategories);

} // namespace koravel::bench
