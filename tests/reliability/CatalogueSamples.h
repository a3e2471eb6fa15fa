// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/catalogue/CatalogueDocument.h"

namespace koravel::test {

// Two different catalogues of about two thousand items, the same each time they are built, for
// tests that need to tell which of two saves a file holds.
enum class Sample { A, B };

void buildSample(CatalogueDocument& document, Sample sample);

} // namespace koravel::test
