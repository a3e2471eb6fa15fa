// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace koravel::bench {

// The item viewer's showing on a Database.dat where item `singleItem` has one copy of `jpeg` and
// item `manyItem` several: an item with one large picture in a 400 x 300 picture box against a
// full-size decode of that picture, and an item with several against the same showing with a
// strip that reads every picture's data. `kind` names the picture in the table.
std::vector<CaseResult> pictureCases(const QString& databasePath, int singleItem, int manyItem,
                                     const QByteArray& jpeg, const std::string& kind);

// For profiling: the viewer as pictureCases() holds it shows `singleItem` and `manyItem` of that
// database in turn, `times` each.
void showItemsRepeatedly(const QString& databasePath, int singleItem, int manyItem, int times);

} // namespace koravel::bench
