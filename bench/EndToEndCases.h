// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QString>

#include <vector>

namespace koravel::bench {

// Changes of the catalogue made in the main window on the catalogue of `treePath`, timed from the
// user's last answer until the window answers again (the tree refreshed, the catalogue saved as
// far as the window waits for it), against the plain pugixml save + iconv + one write of the same
// document: adding an item (from the answer to "成功添加藏品信息") and renaming a category (from
// Enter).
std::vector<CaseResult> endToEndCases(const QString& treePath, const std::string& itemsLabel);

} // namespace koravel::bench
