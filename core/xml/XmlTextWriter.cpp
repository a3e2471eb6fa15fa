// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlTextWriter.h"

#include "core/xml/TextOutput.h"
#include "core/xml/TextWriting.h"
#include "core/xml/WholeTextWriting.h"

namespace koravel {

// Chooses between writing the whole document and writing against the previous text, both filling
// the reused buffer and updating the spans.
QByteArray XmlTextWriter::write(const pugi::xml_document& document, const QByteArray& previous,
                                WrittenSpans& spans, QByteArray&& reused, qsizetype least) {
    try {
        if (previous.isEmpty()) {
            spans.clear();
            return WholeTextWriting(document, spans).write(std::move(reused), least);
        }
        TextOutput out(std::move(reused), least);
        TextWriting(previous, spans, out).siblings(document, document.first_child(), {});
        return std::move(out).finish();
    } catch (...) {
        // The spans may be half updated by now, and stale ones would describe the wrong bytes in a
        // later call.
        spans.clear();
        throw;
    }
}

} // namespace koravel
