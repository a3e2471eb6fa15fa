// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pugixml.hpp>

#include <string>

namespace koravel {

// The start and end tags of an element, as pugixml writes them around its children: taken from
// pugixml itself, which writes a copy of the element, attributes and all, around a text of one
// letter.
class ElementTags {
public:
    // Whether an element holds elements or other nodes that have children of their own: only
    // then is it written as its tags around its children, whose spans are worth keeping.
    static bool hasGrandchildren(pugi::xml_node element);

    // Takes the tags of `element` into start and end.
    void of(pugi::xml_node element);

    std::string start;
    std::string end;

private:
    struct Collected : pugi::xml_writer {
        void write(const void* data, size_t size) override;
        std::string text;
    };

    pugi::xml_document scratch_;
    Collected written_;
};

} // namespace koravel
