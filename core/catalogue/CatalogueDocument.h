// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QString>

namespace koravel {

class SaveQueue;

// The catalogue document, tree.xml in memory: the declaration, then the root category
// CollFload, whose CollFload and Coll children are the categories and items in display order.
class CatalogueDocument {
public:
    // Loads the file when anything is there (a folder, a device or a dangling link of that name
    // fails the load); otherwise builds a new catalogue whose root category is "藏品目录", written
    // only by the first save. Throws Error when the file cannot be loaded; the document is then
    // without content.
    void open(const QString& path);

    // False before open and after a failed load.
    bool hasContent() const;

    // The number of the document's top-level nodes.
    int topLevelCount() const;

    // The node that the top-level tree node stands for: the document's top-level node at index 1,
    // whatever it is (null when there is none).
    XmlNode topLevelElement() const;

    // The number of top-level tree nodes: one when there is a top-level element, else none. Never
    // more, whatever follows the root: two tree nodes for one element would each keep their own
    // child nodes, and a change made under one would leave the other's on removed elements.
    int treeRootCount() const;

    // Writes the whole document to the file and returns true. A document without content writes
    // nothing and returns false, so the file that failed to load stays as it is. Throws Error when
    // the write fails; the old file is then left whole.
    bool save(const QString& path) const;

    // The same, with the writing left to `queue`: the document's text is taken here and now, so
    // it may change at once; its encoding and writing happen on the queue's thread, and a failed
    // write is reported by the queue. Throws Error when the
    // document cannot be serialised (its declaration names an encoding that cannot be written).
    bool saveThrough(SaveQueue& queue, const QString& path) const;

    XmlDocument& document() { return document_; }
    const XmlDocument& document() const { return document_; }

private:
    void buildNew();

    XmlDocument document_;
};

} // namespace koravel
