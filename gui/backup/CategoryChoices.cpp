// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/CategoryChoices.h"

#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/CategoryPath.h"

namespace koravel {
std::vector<CategoryChoice> categoryChoices(const CatalogueDocument& catalogue) {
    std::vector<CategoryChoice> choices;
    // Categories still to visit with the names above them, the next on top: a list rather than
    // recursion, since a hostile file may nest deeper than the stack allows.
    std::vector<std::pair<XmlNode, QStringList>> waiting;
    const XmlNode root = catalogue.topLevelElement();
    if (!root.isNull() && CatalogueElement::isCategory(root))
        waiting.push_back({root, {}});
    while (!waiting.empty()) {
        auto [category, names] = waiting.back();
        waiting.pop_back();
        names << CatalogueElement::name(category);
        choices.push_back({CategoryPath::join(names), category});
        for (int at = category.childCount() - 1; at >= 0; --at)
            if (const XmlNode child = category.child(at); CatalogueElement::isCategory(child))
                waiting.push_back({child, names});
    }
    return choices;
}

} // namespace koravel
