// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <vector>

struct sqlite3_stmt;

namespace koravel {

class StopGuard;

// What the queries that look for a word share, whichever table they read.
namespace matchsql {

// The trigram tokenizer makes tokens of three characters (code points, not UTF-16 units): a
// shorter word cannot be looked for through an index.
bool isIndexable(const QString& word);

// Whether the word holds a Latin letter, which matches either case.
bool hasLatinLetter(const QString& word);
// The word as SQLite's lower() would write it: only Latin letters change.
QString latinLower(QString word);
// `column` ready for instr() with the word: lowered when the word holds a Latin letter.
QString comparable(const QString& column, const QString& word);

// The word as an FTS5 phrase, its quotes doubled.
QString phrase(const QString& word);

// Runs `sql`, whose first column is an item's ID, with parameters bound by `bind`; gives the IDs
// in the order of the rows.
std::vector<int> idsOf(const StopGuard& guard, const QString& sql,
                       const std::function<void(sqlite3_stmt*)>& bind);

} // namespace matchsql
} // namespace koravel
