// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/catalogue/CatalogueElement.h"
#include "core/xml/XmlDocument.h"

#include <QString>

#include <cstdint>

namespace koravel {

// The record the catalogue tree keeps in each node.
struct TCollNodeData {
    ElementKind NodeKind = ElementKind::Category;
    // The item ID, the key of the item's record; read for items only, 0 for categories.
    std::int32_t ID = 0;
    QString Name;
    // The element the node stands for.
    XmlNode Element;
};

} // namespace koravel
