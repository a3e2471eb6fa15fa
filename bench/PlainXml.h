// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace koravel::bench {

// The libraries alone, with no code of the program: the baselines of the open and the save.
class PlainXml {
public:
    // tree.xml read whole, converted from GBK to UTF-8 by one iconv call into a buffer large
    // enough for any result, and parsed in place by pugixml. The GBK bytes are let go before the
    // parse; the UTF-8 buffer lives as long as the document.
    struct Document {
        std::vector<char> text;
        pugi::xml_document document;
    };
    static void open(const QString& path, Document& into);

    // The document as pugixml writes it into a string that grows as it goes, converted to GBK by
    // one iconv call: what a straightforward save holds before it writes.
    static std::vector<char> serialise(const pugi::xml_document& document);

    // serialise, then one write of the bytes over the file (no sync: the disk's own time is left
    // out of the baseline).
    static void save(const pugi::xml_document& document, const QString& path);
};

} // namespace koravel::bench
