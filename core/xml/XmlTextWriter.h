// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/WrittenSpans.h"

#include <QByteArray>

#include <pugixml.hpp>

namespace koravel {

// Writes a document as UTF-8 text, without indentation and without a declaration of pugixml's
// own: byte for byte what pugixml's save gives with those options. An element that has not
// changed since the last text is copied from it (TextWriting); at a million items a change to
// one category leaves nearly the whole text to be copied. With no last text the document is
// written whole by several threads (WholeTextWriting).
class XmlTextWriter {
public:
    // No indentation, and no declaration of pugixml's own: the declaration node, when the
    // document has one, is written as it stands.
    static constexpr unsigned int formatOptions = pugi::format_raw | pugi::format_no_declaration;

    // `previous` is the text last returned for this document (empty for none), which `spans`
    // describes; `spans` then describes the new text. `reused` is a buffer to fill again, its
    // capacity kept, `least` the room it must have (it is made anew when it has less). Should anything throw,
    // `spans` is left empty, so that the next text is written whole.
    static QByteArray write(const pugi::xml_document& document, const QByteArray& previous,
                            WrittenSpans& spans, QByteArray&& reused, qsizetype least);
};

} // namespace koravel
