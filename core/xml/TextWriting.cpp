// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/TextWriting.h"

#include "core/xml/XmlTextWriter.h"

#include <vector>

namespace koravel {

// Writes a run of siblings and all below them, copying from the previous text the elements whose
// spans are unchanged and writing the rest anew. A stack of open elements takes the place of
// recursion: each child is either finished at once or opened, and its end tag follows when its
// children run out. Spans are kept relative to the parent's start, so they survive when the parent
// moves.
TextWriting::TextWriting(const QByteArray& previous, WrittenSpans& spans, TextOutput& out)
    : previous_(previous), spans_(spans), out_(out) {}

void TextWriting::siblings(pugi::xml_node parent, pugi::xml_node first, pugi::xml_node stop) {
    // Outermost offsets count from the start of the previous text and from where this run begins
    // in the new one. Only this level ends at stop, which is not written.
    std::vector<Open> open{{parent, first, !previous_.isEmpty(), 0, out_.size(), {}}};
    while (!open.empty()) {
        Open& above = open.back();
        const bool outermost = open.size() == 1;
        if (!above.next || (outermost && above.next == stop)) {
            if (!outermost) {
                out_.append(above.endTag.data(), above.endTag.size());
                // The end tag is already out, so the length includes it: an element from 500 to
                // 560 in a parent starting at 420 gets offset 80 and length 60.
                const std::size_t aboveStart = open[open.size() - 2].newStart;
                spans_.set(above.element, {above.newStart - aboveStart, out_.size() - above.newStart, false});
            }
            open.pop_back();
            continue;
        }
        const pugi::xml_node child = above.next;
        // Stepped on before the push below, which may move the stack's entries and leave above
        // dangling.
        above.next = child.next_sibling();
        if (std::optional<Open> opened = node(child, above))
            open.push_back(std::move(*opened));
    }
}

// Writes the node whole, copied or anew, or the start tag of an element whose children are then
// written one by one.
std::optional<TextWriting::Open> TextWriting::node(pugi::xml_node node, const Open& parent) {
    const std::size_t start = out_.size();
    // Under an element new since the last text nothing was there before.
    WrittenSpans::Span* const span =
        parent.wasThere && node.type() == pugi::node_element ? spans_.find(node) : nullptr;
    if (span != nullptr && !span->changed) {
        out_.append(previous_.constData() + parent.oldStart + span->offset, span->length);
        // Only after the copy, which needs the old offset. Siblings before it may have changed
        // length, but the spans inside it still hold.
        span->offset = start - parent.newStart;
        return std::nullopt;
    }
    if (node.type() != pugi::node_element || !ElementTags::hasGrandchildren(node)) {
        node.print(out_, "", XmlTextWriter::formatOptions, pugi::encoding_utf8);
        if (node.first_child())
            spans_.set(node, {start - parent.newStart, out_.size() - start, false});
        else if (span != nullptr)
            spans_.forget(node);
        return std::nullopt;
    }
    tags_.of(node);
    out_.append(tags_.start.data(), tags_.start.size());
    // Without a span oldStart is a mere 0, never read, because wasThere is false and no child is
    // looked up.
    return Open{
        node,  node.first_child(), span != nullptr, span == nullptr ? 0 : parent.oldStart + span->offset,
        start, tags_.end};
}

} // namespace koravel
