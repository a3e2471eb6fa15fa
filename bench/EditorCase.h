// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QString>

namespace koravel::bench {

// The item editor's round trip for a new item, as the main window runs it: create the editor,
// set it up for adding, run it (its showing appends the placeholder row and fills the picture
// strip), confirm (the write and the "成功…" message, answered at once) and free it. On a big
// collection against the same on a small one.
CaseResult editorCase(const QString& bigDatabasePath, int bigItems, const QString& smallDatabasePath,
                      int smallItems);

} // namespace koravel::bench
