// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CategoryOption.h"

#include "cli/Command.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/CategoryPath.h"

#include <QStringList>

namespace koravel::cli {
namespace {

// Resolves a category path by walking down the catalogue one name at a time, from the top-level
// element through direct children. A null XmlNode means "not found" at each step and becomes a
// Refusal at the end.
XmlNode categoryNamed(const XmlNode& parent, const QString& name) {
    for (int index = 0; index < parent.childCount(); ++index) {
        const XmlNode child = parent.child(index);
        if (CatalogueElement::isCategory(child) && CatalogueElement::name(child) == name)
            return child;
    }
    return {};
}

} // namespace

XmlNode categoryAt(const CatalogueDocument& catalogue, const QString& path) {
    const QStringList names = CategoryPath::split(path);
    XmlNode category = catalogue.topLevelElement();
    // The empty list is tested first, since names.first() needs an element.
    if (names.isEmpty() || !CatalogueElement::isCategory(category) ||
        CatalogueElement::name(category) != names.first())
        category = {};
    // Level 0 was the root, so "藏品目录/瓷器" needs one lookup here. The walk does not go back: if the
    // first namesake lacks the next name, later ones are not tried.
    for (qsizetype level = 1; level < names.size() && !category.isNull(); ++level)
        category = categoryNamed(category, names[level]);
    if (category.isNull())
        throw Refusal(ExitCode::Failed, QStringLiteral("目录中没有这个分类 / no such category: ") + path);
    return category;
}

} // namespace koravel::cli
