// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/CatalogueElement.h"

namespace koravel {

// Reads the catalogue's conventions from single XML nodes, with a default where an attribute is
// missing or unreadable.
ElementKind CatalogueElement::kind(const XmlNode& node) {
    return node.isElement() && node.localName() == itemTag() ? ElementKind::Item : ElementKind::Category;
}

bool CatalogueElement::isCategory(const XmlNode& node) {
    // kind() gives Category for text and comments too, so the element test is needed here as well.
    return node.isElement() && kind(node) == ElementKind::Category;
}

QString CatalogueElement::name(const XmlNode& node) {
    return node.attribute(nameAttribute()).value_or(QString());
}

qint32 CatalogueElement::id(const XmlNode& node) {
    bool ok = false;
    const qint32 value = node.attribute(idAttribute()).value_or(QString()).toInt(&ok, 10);
    // toInt() fails on an empty text and on overflow: "2147483648" gives 0, just as a missing ID
    // does.
    return ok ? value : 0;
}

} // namespace koravel
