#pragma once

#include "bench/Harness.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace koravel::bench {

// The picture cases on a Database.dat whose item `itemId` has several copies of `jpeg`:
// showing one picture in a 400 x 300 box against a full-size decode, and switching to an item
// (its picture names, then its first picture) against reading every picture's data on the way.
std::vector<CaseResult> pictureCases(const QString& databasePath, int itemId, const QByteArray& jpeg);

} // namespace koravel::bench
