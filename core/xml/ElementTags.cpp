// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/ElementTags.h"

#include "core/xml/XmlTextWriter.h"

namespace koravel {

// Finds the tags of an element by printing a shallow copy of it around one letter and cutting the
// text at that letter. Each call of the method that does so replaces the start and end left by the
// one before.
bool ElementTags::hasGrandchildren(pugi::xml_node element) {
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        if (child.first_child())
            return true;
    return false;
}

void ElementTags::of(pugi::xml_node element) {
    scratch_.reset();
    pugi::xml_node copy = scratch_.append_child(element.name());
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute())
        copy.append_copy(attribute);
    copy.append_child(pugi::node_pcdata).set_value("x");
    // The writer only appends, so the previous element's text must go first.
    written_.text.clear();
    copy.print(written_, "", XmlTextWriter::formatOptions, pugi::encoding_utf8);
    const std::string& text = written_.text;
    // An attribute's value has its "<" escaped, so the letter is the one before the end tag.
    const std::size_t letter = text.rfind(">x</") + 1;
    // For an element named a without attributes the letter is at index 3: start takes the first 3
    // characters, end everything from index 4.
    start = text.substr(0, letter);
    end = text.substr(letter + 1);
}

void ElementTags::Collected::write(const void* data, size_t size) {
    text.append(static_cast<const char*>(data), size);
}

} // namespace koravel
