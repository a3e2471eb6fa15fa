// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel::bench {

// The baseline of the catalogue cases: libxml2 reading the whole file into its document, the
// file's GBK decoded by libxml2's iconv support, then freeing it. Returns the number of the root's child
// elements, so that the parse cannot be skipped; throws std::runtime_error when the file does not parse.
long parseWithLibxml2(const QString& path);

} // namespace koravel::bench
