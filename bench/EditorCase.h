#pragma once

#include "bench/Harness.h"

#include <QString>

namespace koravel::bench {

// The database side of the editor's round trip (read an item, add a new item's placeholder row,
// write its twelve columns) on a big collection against the same on a small one.
CaseResult editorCase(const QString& bigDatabasePath, int bigItems, const QString& smallDatabasePath,
                      int smallItems);

} // namespace koravel::bench
