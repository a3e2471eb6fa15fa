// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/HtmlText.h"

#include <QUrl>

namespace koravel {

// Turns stored text and file names into pieces of a page. escaped() goes over the UTF-16 units
// once, and as it covers both kinds of quote its result also fits inside attribute values.
QString HtmlText::escaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const char16_t u = c.unicode();
        // A high surrogate with its low one is a single character and is copied whole, the index
        // stepping over the second half; a half on its own falls to the next branch.
        if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            out += c;
            out += text[++at];
        } else if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF ||
                   (u < 0x20 && u != '\t' && u != '\n' && u != '\r')) {
            out += QChar(QChar::ReplacementCharacter);
        } else if (u == '&') {
            out += QStringLiteral("&amp;");
        } else if (u == '<') {
            out += QStringLiteral("&lt;");
        } else if (u == '>') {
            out += QStringLiteral("&gt;");
        } else if (u == '"') {
            out += QStringLiteral("&quot;");
        } else if (u == '\'') {
            out += QStringLiteral("&#39;");
        } else {
            out += c;
        }
    }
    return out;
}

QString HtmlText::link(const QString& folder, const QString& file) {
    // Only the file name is encoded: a '/' in it becomes %2F, while the slashes of the folder stay
    // separators.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(file));
    return folder.isEmpty() ? encoded : folder + QLatin1Char('/') + encoded;
}

} // namespace koravel
