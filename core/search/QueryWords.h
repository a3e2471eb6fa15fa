// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <vector>

namespace koravel {

// A word of a search text: the characters between blanks, with the quotes taken out.
struct QueryWord {
    QString text;
    // Where the first quoted character of `text` is; its length when nothing was quoted. Only the
    // part before it can name a field: a quoted colon or comparison sign is text to look for.
    qsizetype quotedFrom = 0;
};

// Splits a search text at blanks (the ideographic space included). "…" and “…” hold blanks and
// signs as they are; a quote left open runs to the end of the text, as it does while the user is
// still typing it. Words left empty (a pair of quotes with nothing between) are dropped.
std::vector<QueryWord> splitQueryWords(const QString& text);

} // namespace koravel
