// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportPlacement.h"

#include "core/catalogue/CatalogueElement.h"

namespace koravel {
namespace {

// The category and the ones above it up to the top-level element, from the top down.
std::vector<XmlNode> lineOf(const XmlNode& category) {
    std::vector<XmlNode> line;
    // The walk ends at a null parent or at one that is not an element, such as the document node.
    // Inserting at the front turns the upward walk into top-down order.
    for (XmlNode node = category; !node.isNull() && node.isElement(); node = node.parent())
        line.insert(line.begin(), node);
    return line;
}

} // namespace

// `chosen` must be an element, since front() needs a line that is not empty. chosenPath_ then
// starts with the root's name and ends with that of the chosen category, which the other methods
// rely on.
ImportPlacement::ImportPlacement(const XmlNode& chosen, PathReading reading)
    : chosen_(chosen), reading_(reading) {
    const std::vector<XmlNode> line = lineOf(chosen);
    root_ = line.front();
    for (const XmlNode& node : line)
        chosenPath_ << CatalogueElement::name(node);
}

ImportPlacement::Place ImportPlacement::of(const QStringList& path) const {
    if (path.isEmpty())
        return {chosen_, {}};
    // A path that starts with the chosen category's own name means that category under every
    // reading: with 瓷器 chosen, 瓷器/青花 goes to 青花 below it.
    if (!readingMatters(path))
        return {chosen_, path.mid(1)};
    switch (reading_) {
    case PathReading::FirstIsChosen:
        return {chosen_, path.mid(1)};
    case PathReading::UnderChosen:
        return {chosen_, path};
    case PathReading::FromRoot:
        // The root's name may be given or left out: under the root 馆藏, both 馆藏/书画 and 书画 lead to
        // 书画.
        return {root_, path.first() == chosenPath_.first() ? path.mid(1) : path};
    }
    return {chosen_, path.mid(1)};
}

QStringList ImportPlacement::landing(const QStringList& path) const {
    const Place place = of(path);
    // The base is either the chosen category or the root, whose own path is just the first name.
    return (place.base == chosen_ ? chosenPath_ : chosenPath_.first(1)) + place.below;
}

bool ImportPlacement::exists(const QStringList& path) const {
    const Place place = of(path);
    XmlNode category = place.base;
    for (const QString& name : place.below) {
        category = childCategory(category, name);
        if (category.isNull())
            return false;
    }
    return true;
}

bool ImportPlacement::readingMatters(const QStringList& path) const {
    return !path.isEmpty() && path.first() != chosenPath_.last();
}

QList<PathReading> ImportPlacement::readingsFor(const XmlNode& chosen) {
    // When the chosen category is the root, FromRoot would place every path as UnderChosen does,
    // so it is not offered.
    if (lineOf(chosen).size() == 1)
        return {PathReading::UnderChosen, PathReading::FirstIsChosen};
    return {PathReading::UnderChosen, PathReading::FromRoot, PathReading::FirstIsChosen};
}

XmlNode ImportPlacement::rootOf(const XmlNode& category) {
    return lineOf(category).front();
}

XmlNode ImportPlacement::childCategory(const XmlNode& parent, const QString& name) {
    const int count = parent.childCount();
    for (int index = 0; index < count; ++index) {
        const XmlNode child = parent.child(index);
        // Children that are not categories are passed over even when the name fits. Of categories
        // with the same name, the first is taken.
        if (CatalogueElement::isCategory(child) && CatalogueElement::name(child) == name)
            return child;
    }
    return {};
}

} // namespace koravel
