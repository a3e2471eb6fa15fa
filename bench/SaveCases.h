// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QString>

#include <vector>

namespace koravel::bench {

// Saving the catalogue of `treePath`: the program's whole save against the plain pugixml save,
// iconv and one synced write of the same document.
std::vector<CaseResult> saveCases(const QString& treePath, const std::string& itemsLabel);

} // namespace koravel::bench
