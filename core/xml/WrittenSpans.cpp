// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/WrittenSpans.h"

#include <vector>

namespace koravel {

void WrittenSpans::changing(pugi::xml_node node) {
    if (spans_.empty())
        return;
    for (; node; node = node.parent()) {
        const auto found = spans_.find(node.internal_object());
        if (found == spans_.end())
            continue;
        // Everything above an element marked changed was marked with it.
        if (found->second.changed)
            return;
        found->second.changed = true;
    }
}

void WrittenSpans::leaving(pugi::xml_node node) {
    const pugi::xml_node parent = node.parent();
    changing(parent);
    forgetAllUnder(node);
    // An element left without children keeps no span: a span left on it would go unseen when
    // the element above is written whole, and a later change under it would stop there.
    if (parent.first_child() == node && !node.next_sibling())
        forget(parent);
}

WrittenSpans::Span* WrittenSpans::find(pugi::xml_node node) {
    const auto found = spans_.find(node.internal_object());
    return found == spans_.end() ? nullptr : &found->second;
}

void WrittenSpans::set(pugi::xml_node node, const Span& span) {
    spans_[node.internal_object()] = span;
}

void WrittenSpans::forget(pugi::xml_node node) {
    spans_.erase(node.internal_object());
}

void WrittenSpans::merge(WrittenSpans&& other) {
    spans_.merge(other.spans_);
    other.spans_.clear();
}

void WrittenSpans::forgetAllUnder(pugi::xml_node node) {
    if (spans_.empty())
        return;
    // Only elements with children have spans; a walk of its own stack, as a category may hold
    // categories many levels deep.
    std::vector<pugi::xml_node> pending{node};
    while (!pending.empty()) {
        const pugi::xml_node next = pending.back();
        pending.pop_back();
        if (!next.first_child())
            continue;
        spans_.erase(next.internal_object());
        for (pugi::xml_node child = next.first_child(); child; child = child.next_sibling())
            if (child.first_child())
                pending.push_back(child);
    }
}

} // namespace koravel
