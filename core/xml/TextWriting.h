// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/ElementTags.h"
#include "core/xml/TextOutput.h"
#include "core/xml/WrittenSpans.h"

#include <QByteArray>

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace koravel {

// Writes nodes into a TextOutput, each element unchanged since the last text copied from it (see
// WrittenSpans), the rest by pugixml: an element holding elements with children as its two tags
// around its children written one by one, every other node whole. Without a stack of calls: a
// hostile catalogue nests a hundred thousand deep.
class TextWriting {
public:
    // `previous` is the last text, empty for none.
    TextWriting(const QByteArray& previous, WrittenSpans& spans, TextOutput& out);

    // The children of `parent` from `first` up to `stop` (null: to the last), written as though
    // `parent` started where the output stands now and, when there is a last text, at its start
    // there. The spans of what is written are relative to that.
    void siblings(pugi::xml_node parent, pugi::xml_node first, pugi::xml_node stop);

private:
    // An element whose children are being written.
    struct Open {
        pugi::xml_node element;
        pugi::xml_node next;
        // Whether it was in the last text, and where it started there and starts here.
        bool wasThere = false;
        std::size_t oldStart = 0;
        std::size_t newStart = 0;
        std::string endTag;
    };

    std::optional<Open> node(pugi::xml_node node, const Open& parent);

    const QByteArray& previous_;
    WrittenSpans& spans_;
    TextOutput& out_;
    ElementTags tags_;
};

} // namespace koravel
