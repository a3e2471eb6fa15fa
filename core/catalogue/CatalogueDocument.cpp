// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/CatalogueDocument.h"

#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/SaveQueue.h"

#include <QFileInfo>

namespace koravel {

// Loads or builds the catalogue document in memory and gives it out to be saved, at once or
// through a queue. What open() leaves behind decides what follows: both ways of saving first ask
// hasContent(). The tree's view of the document rests on the order of its top-level nodes, which
// buildNew() sets up for a new one.
void CatalogueDocument::open(const QString& path) {
    // exists() follows a link and is false when its target is gone, so isSymLink() keeps a
    // dangling link from being taken for a missing catalogue.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
        document_.load(path);
    else
        buildNew();
}

void CatalogueDocument::buildNew() {
    // The same steps, in the same order, as every new catalogue has always been built with; the
    // second setVersion leaves the declaration as it is.
    document_.setVersion(QStringLiteral("1.0"));
    document_.setEncoding(QStringLiteral("gb2312"));
    document_.setVersion(QStringLiteral("1.0"));
    XmlNode root = document_.addDocumentElement(CatalogueElement::categoryTag());
    root.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("藏品目录"));
}

bool CatalogueDocument::hasContent() const {
    return !document_.isEmpty();
}

int CatalogueDocument::topLevelCount() const {
    return document_.documentNode().childCount();
}

XmlNode CatalogueDocument::topLevelElement() const {
    // Index 0 is the declaration in a document made by buildNew(), so its root category is at 1.
    return document_.documentNode().child(1);
}

int CatalogueDocument::treeRootCount() const {
    return topLevelElement().isNull() ? 0 : 1;
}

bool CatalogueDocument::save(const QString& path) const {
    if (!hasContent())
        return false;
    document_.save(path);
    return true;
}

bool CatalogueDocument::saveThrough(SaveQueue& queue, const QString& path) const {
    if (!hasContent())
        return false;
    // The capture takes the text now, on the caller's thread; the lambda owns it, and encoded() is
    // what runs later.
    queue.enqueue(path, [text = document_.serialiseText(path)] { return text.encoded(); });
    return true;
}

} // namespace koravel
