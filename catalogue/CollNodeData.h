#pragma once

#include "platform/XmlDocument.h"

#include <QString>

#include <cstdint>

namespace koravel {

// The record the catalogue tree keeps in each node.
struct TCollNodeData {
    enum Kind : std::int32_t { Category = 0, Item = 1 };

    std::int32_t NodeKind = Category;
    // The item ID, the key of the item's record; read for items only, 0 for categories.
    std::int32_t ID = 0;
    QString Name;
    // The element the node stands for.
    XmlNode Element;
};

} // namespace koravel
