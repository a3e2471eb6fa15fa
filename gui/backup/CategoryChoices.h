// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QString>

#include <vector>

namespace koravel {

class CatalogueDocument;

// The categories of a catalogue as a user picks one from a list: each with its path
// (CategoryPath, root included), in the order of the tree.
struct CategoryChoice {
    QString path;
    XmlNode element;
};

std::vector<CategoryChoice> categoryChoices(const CatalogueDocument& catalogue);

} // namespace koravel
