// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/LibxmlParse.h"

#include <QFile>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <stdexcept>

namespace koravel::bench {
namespace {

struct FreeDocument {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

long countChildElements(xmlNode* node) {
    long count = 0;
    for (xmlNode* child = node == nullptr ? nullptr : node->children; child != nullptr; child = child->next)
        count += child->type == XML_ELEMENT_NODE ? 1 : 0;
    return count;
}

} // namespace

long parseWithLibxml2(const QString& path) {
    // The declaration says gb2312; the catalogue's text is GBK, its superset, so name that.
    std::unique_ptr<xmlDoc, FreeDocument> document(
        xmlReadFile(QFile::encodeName(path).constData(), "GBK", XML_PARSE_NOBLANKS | XML_PARSE_NONET));
    if (!document)
        throw std::runtime_error("libxml2 could not parse the catalogue");
    return countChildElements(xmlDocGetRootElement(document.get()));
}

} // namespace koravel::bench
