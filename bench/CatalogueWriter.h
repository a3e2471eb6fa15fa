// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <vector>

namespace koravel::bench {

// Writes benchmark catalogues with the program's own document code, so that the files are what
// the program itself writes: GBK under encoding="gb2312", no indentation, Chinese names.
class CatalogueWriter {
public:
    // Below the root "藏品目录", categories nested by `fanOut` (one entry per level: {10, 10, 10}
    // makes 10 categories of 10 of 10), and `itemsPerCategory` items in every innermost one.
    // Returns the number of items written.
    static int writeNested(const QString& path, const std::vector<int>& fanOut, int itemsPerCategory);

    // Below the root, one category of `bigCategoryItems` items, then `smallCategories`
    // categories of `smallCategoryItems` items each.
    static void writeFlat(const QString& path, int bigCategoryItems, int smallCategories,
                          int smallCategoryItems);
};

} // namespace koravel::bench
