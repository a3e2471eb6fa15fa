// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QString>

namespace koravel {
class CatalogueDocument;
}

namespace koravel::cli {

// The category element a command line's category path names in the catalogue (CategoryPath, the
// root included: "藏品目录/瓷器"); among namesakes the first. Throws Refusal(Failed) naming the
// path when the catalogue has no such category.
XmlNode categoryAt(const CatalogueDocument& catalogue, const QString& path);

} // namespace koravel::cli
