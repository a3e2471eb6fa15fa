// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/QueryWords.h"

namespace koravel {
namespace {

bool isBlank(QChar c) {
    // U+0000 never reaches a word: the name index keeps the names apart with it.
    return c.isSpace() || c.isNull();
}

// A null QChar means that the character opens no quote. A straight quote is closed by another
// straight one, “ only by ”.
QChar closingQuote(QChar c) {
    if (c == u'"')
        return u'"';
    if (c == u'“')
        return u'”';
    return {};
}

} // namespace

std::vector<QueryWord> splitQueryWords(const QString& text) {
    std::vector<QueryWord> words;
    QString current;
    qsizetype quotedFrom = -1;
    QChar closing;
    // Ends the current word and resets its state. The input a"b c"d becomes one word, "ab cd",
    // with quotedFrom 1.
    const auto finish = [&] {
        if (!current.isEmpty())
            words.push_back({current, quotedFrom < 0 ? current.size() : quotedFrom});
        current.clear();
        quotedFrom = -1;
    };
    for (const QChar c : text) {
        // Within quotes blanks are ordinary characters; only U+0000 is still left out.
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            else if (!c.isNull())
                current.append(c);
            continue;
        }
        if (isBlank(c)) {
            finish();
            continue;
        }
        const QChar quote = closingQuote(c);
        if (quote.isNull()) {
            current.append(c);
            continue;
        }
        closing = quote;
        // A later quote in the same word leaves the first position standing.
        if (quotedFrom < 0)
            quotedFrom = current.size();
    }
    // Takes in the last word, which no blank ends, even when its quote is still open.
    finish();
    return words;
}

} // namespace koravel
