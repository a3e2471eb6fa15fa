// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <unordered_map>

namespace koravel {

// Where the elements of a document stood in the text last written of it, so that the next text
// can copy the elements unchanged since instead of writing them again. A span is kept for
// elements that have children (never for one without), relative to the start of its parent's
// span (the top-level elements' to the start of the text): an element whose parent is written
// anew is found again in the last text through its parent, and its span stays true wherever the
// parent lands in the next one.
//
// Every change to an element must be announced before it is made, while the nodes concerned are
// still in place: a span left on a changed element would copy its old text, and one left on a
// freed node could be taken by a new node at the same address. The document node itself has no
// span, its text being written anew every time: what only changes its list of children (the
// declaration rebuilt, a root element added) needs no announcing.
class WrittenSpans {
public:
    struct Span {
        std::size_t offset = 0;
        std::size_t length = 0;
        // Something inside changed: the element is written anew, its children found through it.
        bool changed = false;
    };

    // The attributes or the children of `node` are about to change: it and every element above
    // it are written anew.
    void changing(pugi::xml_node node);

    // `node` is about to leave its place (removed, or moved with everything under it): the spans
    // of it and of everything under it are forgotten, and its parent is changing (and keeps no
    // span when `node` was its only child).
    void leaving(pugi::xml_node node);

    // The span of `node` in the last text, or nullptr.
    Span* find(pugi::xml_node node);
    void set(pugi::xml_node node, const Span& span);
    void forget(pugi::xml_node node);
    // Forgets `node`'s span and those of everything under it.
    void forgetAllUnder(pugi::xml_node node);

    // Takes in the spans of `other`, of elements it alone has.
    void merge(WrittenSpans&& other);

    bool isEmpty() const { return spans_.empty(); }
    void clear() { spans_.clear(); }

private:
    std::unordered_map<const pugi::xml_node_struct*, Span> spans_;
};

} // namespace koravel
