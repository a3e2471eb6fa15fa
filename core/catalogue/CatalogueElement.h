// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QString>

#include <cstdint>

namespace koravel {

// The node kinds of the catalogue tree, as the nodes' records store them.
enum class ElementKind : std::int32_t { Category = 0, Item = 1 };

// The conventions of the catalogue's elements: a Coll element is an item with a Name and an ID,
// every other element is a category with a Name. Tag names are compared exactly, case included.
// A tree node may also stand for a node that is no element (text, a comment or a processing
// instruction in a file written by hand): it counts as a category that can hold nothing.
class CatalogueElement {
public:
    static QString categoryTag() { return QStringLiteral("CollFload"); }
    static QString itemTag() { return QStringLiteral("Coll"); }
    static QString nameAttribute() { return QStringLiteral("Name"); }
    static QString idAttribute() { return QStringLiteral("ID"); }

    // Item exactly when the node is an element named "Coll", else Category.
    static ElementKind kind(const XmlNode& node);
    // True for a category element: the only node that takes a name and new children.
    static bool isCategory(const XmlNode& node);
    // The Name attribute; empty when it is missing.
    static QString name(const XmlNode& node);
    // The ID attribute as a decimal 32-bit number; 0 when it is missing or not such a number.
    static qint32 id(const XmlNode& node);
};

} // namespace koravel
