// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/WholeTextWriting.h"

#include "core/ParallelTasks.h"
#include "core/xml/ElementTags.h"
#include "core/xml/TextOutput.h"
#include "core/xml/TextWriting.h"
#include "core/xml/XmlTextWriter.h"

#include <algorithm>
#include <cstring>

namespace koravel {
namespace {

// Enough levels of categories for a collection's pieces; a tree nested deeper is cut there.
constexpr int deepestCut = 6;

// Compared with the size the caller expects, as the real size is known only once everything is
// written.
constexpr qsizetype smallestForThreads = qsizetype(1) << 20;

// Looks the element up by its node's address, so `split` must already be sorted, as choosePieces
// leaves it.
bool isSplit(const std::vector<const pugi::xml_node_struct*>& split, pugi::xml_node element) {
    return std::binary_search(split.begin(), split.end(), element.internal_object());
}

} // namespace

// Both references are kept, so the document and the spans must outlive this object. It serves a
// single write: the lists of pieces and frame elements are only ever added to.
WholeTextWriting::WholeTextWriting(const pugi::xml_document& document, WrittenSpans& spans)
    : document_(document), spans_(spans) {}

// Level by level from the top, every element that holds elements with children is cut into its
// children, until there are enough pieces for the threads to share out evenly.
void WholeTextWriting::choosePieces(std::size_t wanted) {
    std::vector<pugi::xml_node> level;
    for (pugi::xml_node child = document_.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            level.push_back(child);
    // An element that is cut gives way to its children at its own position, so the level stays in
    // document order at every depth. writeFrame relies on this to match pieces by counting.
    for (int depth = 0; depth < deepestCut && level.size() < wanted; ++depth) {
        std::vector<pugi::xml_node> next;
        bool cut = false;
        for (const pugi::xml_node element : level) {
            // Kept whole, but carried down to the next level so that it still becomes a piece.
            if (!ElementTags::hasGrandchildren(element)) {
                next.push_back(element);
                continue;
            }
            cut = true;
            split_.push_back(element.internal_object());
            for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
                if (child.type() == pugi::node_element)
                    next.push_back(child);
        }
        // Nothing on this level can be divided further, so more rounds would give the same list.
        if (!cut)
            break;
        level = std::move(next);
    }
    std::sort(split_.begin(), split_.end());
    // The place and the parent are filled in by writeFrame.
    for (const pugi::xml_node element : level)
        pieces_.push_back({element, 0, -1, {}, {}});
}

// The frame's text, a piece's place marked where it goes: in document order, as pieces_ are.
void WholeTextWriting::writeFrame() {
    TextOutput out({}, 4096);
    ElementTags tags;
    struct Open {
        pugi::xml_node next;
        int element;
        std::string endTag;
    };
    std::vector<Open> open{{document_.first_child(), -1, {}}};
    std::size_t piece = 0;
    while (!open.empty()) {
        Open& above = open.back();
        if (!above.next) {
            out.append(above.endTag.data(), above.endTag.size());
            if (above.element >= 0)
                frameElements_[above.element].end = out.size();
            open.pop_back();
            continue;
        }
        const pugi::xml_node child = above.next;
        // Moved on before anything is pushed: push_back may reallocate the stack and leave `above`
        // dangling.
        above.next = child.next_sibling();
        if (child.type() != pugi::node_element) {
            child.print(out, "", XmlTextWriter::formatOptions, pugi::encoding_utf8);
        } else if (isSplit(split_, child)) {
            // The start is taken before the start tag is written; the end stays 0 until the
            // element is popped, after its end tag.
            frameElements_.push_back({child, out.size(), 0, above.element});
            tags.of(child);
            out.append(tags.start.data(), tags.start.size());
            open.push_back({child.first_child(), int(frameElements_.size()) - 1, tags.end});
        } else {
            // Pieces with no frame text between them get the same `at`; their order in pieces_
            // then tells them apart.
            Piece& placed = pieces_[piece++];
            placed.at = out.size();
            placed.parent = above.element;
        }
    }
    frame_ = std::move(out).finish();
}

void WholeTextWriting::writePieces(unsigned threads) {
    runInParallel(pieces_.size(), threads, [this](std::size_t i) {
        Piece& piece = pieces_[i];
        TextOutput out({}, 4096);
        // The empty last text is a temporary that TextWriting refers to; it lives until siblings
        // returns, at the end of this statement. The range up to the next sibling holds just this
        // one element.
        TextWriting(QByteArray(), piece.spans, out)
            .siblings(piece.element.parent(), piece.element, piece.element.next_sibling());
        piece.text = std::move(out).finish();
    });
}

// With pieces of 10 and 20 bytes both at 3 in a frame of 7, before_ is 0, 10, 30: byte 3 lands at
// 3 without the pieces there and at 33 with them, and the frame's end at 37.
std::size_t WholeTextWriting::placed(std::size_t at, bool withPiecesAt) const {
    const auto after = [](const Piece& piece, std::size_t offset) { return piece.at < offset; };
    const auto upTo = [](std::size_t offset, const Piece& piece) { return offset < piece.at; };
    const std::size_t count =
        withPiecesAt
            ? std::size_t(std::upper_bound(pieces_.begin(), pieces_.end(), at, upTo) - pieces_.begin())
            : std::size_t(std::lower_bound(pieces_.begin(), pieces_.end(), at, after) - pieces_.begin());
    return at + before_[count];
}

std::size_t WholeTextWriting::startOf(int frameElement) const {
    return frameElement < 0 ? 0 : placed(frameElements_[frameElement].start, true);
}

QByteArray WholeTextWriting::write(QByteArray&& reused, qsizetype least) {
    // A small catalogue is written at once: threads would cost more than they save.
    const unsigned threads = least < smallestForThreads ? 1 : parallelThreads();
    choosePieces(4 * std::size_t(threads));
    writeFrame();
    writePieces(threads);

    before_.assign(1, 0);
    for (const Piece& piece : pieces_)
        before_.push_back(before_.back() + std::size_t(piece.text.size()));
    // The pieces and the frame's parts between them are copied in place by the threads, each
    // taking the faults of the fresh pages it writes.
    const std::size_t size = std::size_t(frame_.size()) + before_.back();
    QByteArray text = std::move(reused);
    // Too small a buffer is dropped first, so that reserve does not copy its old bytes into the
    // new one.
    if (text.capacity() < qsizetype(size))
        text = QByteArray();
    text.reserve(std::max(least, qsizetype(size)));
    text.resize(qsizetype(size));
    // Taken once before the threads start, since data() may detach; the tasks then write ranges
    // that do not overlap.
    char* const into = text.data();
    runInParallel(pieces_.size() + 1, threads, [&](std::size_t i) {
        const std::size_t from = i == 0 ? 0 : pieces_[i - 1].at;
        const std::size_t to = i == pieces_.size() ? std::size_t(frame_.size()) : pieces_[i].at;
        // The frame's part before piece i (or after the last), then the piece.
        std::memcpy(into + from + before_[i], frame_.constData() + from, to - from);
        if (i < pieces_.size()) {
            const Piece& piece = pieces_[i];
            std::memcpy(into + to + before_[i], piece.text.constData(), std::size_t(piece.text.size()));
        }
    });
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& piece = pieces_[i];
        // The piece was written as if its parent started with it, so its own offset is made
        // relative to the parent's real start. Spans deeper inside are relative to elements within
        // the piece and stay true. An element without children has no span.
        if (WrittenSpans::Span* own = piece.spans.find(piece.element))
            own->offset = piece.at + before_[i] - startOf(piece.parent);
        piece.text = QByteArray();
        spans_.merge(std::move(piece.spans));
    }
    for (const FrameElement& element : frameElements_) {
        // A piece at the same byte as an element's start comes before it, and one at its end comes
        // after it, so only the start counts the pieces placed there.
        const std::size_t start = placed(element.start, true);
        spans_.set(element.element,
                   {start - startOf(element.parent), placed(element.end, false) - start, false});
    }
    return text;
}

} // namespace koravel
