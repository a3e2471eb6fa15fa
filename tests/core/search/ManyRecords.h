// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel::test {

// Adds records 1 … `count` to the database at `path`, their text varied enough (eras, materials,
// places, notes) for the search index to have work with them, written by SQLite itself: a
// million take about a second.
void writeManyRecords(const QString& path, int count);

} // namespace koravel::test
