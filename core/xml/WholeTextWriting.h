// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/WrittenSpans.h"

#include <QByteArray>

#include <pugixml.hpp>

#include <cstddef>
#include <vector>

namespace koravel {

// The whole text of a document, with nothing to copy from, written by several threads at once:
// the document is cut into pieces, elements written whole, below a frame of the elements above
// them (their tags and the nodes between). Each thread writes pieces into buffers of its own;
// the frame and the pieces are then put together in order, and every span made known. A million
// items come to some fifty megabytes of text, which one thread takes a fifth of a second over.
class WholeTextWriting {
public:
    WholeTextWriting(const pugi::xml_document& document, WrittenSpans& spans);

    // The text, in `reused` (its capacity kept when it holds `least`, the size the text is
    // expected to come to; below a megabyte one thread writes it all).
    QByteArray write(QByteArray&& reused, qsizetype least);

private:
    // A piece's place in the frame: before the frame's byte `at`.
    struct Piece {
        pugi::xml_node element;
        std::size_t at = 0;
        // The frame element it is a child of, or -1 for a child of the document.
        int parent = -1;
        QByteArray text;
        WrittenSpans spans;
    };
    // An element of the frame, from `start` to `end` in the frame's text.
    struct FrameElement {
        pugi::xml_node element;
        std::size_t start = 0;
        std::size_t end = 0;
        int parent = -1;
    };

    void choosePieces(std::size_t wanted);
    void writeFrame();
    void writePieces(unsigned threads);
    // Where the frame's byte `at` lands in the whole text: after the pieces placed before it, and
    // after those placed at it too when `withPiecesAt`.
    std::size_t placed(std::size_t at, bool withPiecesAt) const;
    std::size_t startOf(int frameElement) const;

    const pugi::xml_document& document_;
    WrittenSpans& spans_;
    std::vector<Piece> pieces_;
    // The elements of the frame, found by choosePieces.
    std::vector<const pugi::xml_node_struct*> split_;
    std::vector<FrameElement> frameElements_;
    QByteArray frame_;
    // The sum of the sizes of the first i pieces, at i.
    std::vector<std::size_t> before_;
};

} // namespace koravel
