// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/MatchSql.h"

#include "core/database/SqliteCalls.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace koravel::matchsql {

// Each surrogate pair counts once because its low half is left out: two characters outside the
// basic plane take four UTF-16 units but count as 2, too short for the index.
bool isIndexable(const QString& word) {
    constexpr qsizetype shortestIndexed = 3;
    const qsizetype characters =
        word.size() - std::count_if(word.begin(), word.end(), [](QChar c) { return c.isLowSurrogate(); });
    return characters >= shortestIndexed;
}

bool hasLatinLetter(const QString& word) {
    return std::any_of(word.begin(), word.end(),
                       [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

QString latinLower(QString word) {
    for (QChar& c : word) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return word;
}

// A word with a Latin letter must go through latinLower() before it is compared with this: the
// lowered column holds no "M", so "Ming" would match nothing. Other words spare each row the
// lower() call.
QString comparable(const QString& column, const QString& word) {
    return hasLatinLetter(word) ? QStringLiteral("lower(%1)").arg(column) : column;
}

// Turns a"b into "a""b". Inside the quotes FTS5 reads words such as AND and signs such as * as
// text, not as query syntax.
QString phrase(const QString& word) {
    QString quoted = word;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

std::vector<int> idsOf(const StopGuard& guard, const QString& sql,
                       const std::function<void(sqlite3_stmt*)>& bind) {
    const QString doing = QStringLiteral("无法在数据库中查找");
    const SqliteStatement statement = sqlite::prepare(guard.db(), sql, doing);
    // Called once, before the first step, so values bound without a copy must outlive the reading
    // of the rows.
    bind(statement.get());
    std::vector<int> ids;
    // Repeated IDs are kept, so a caller that needs them distinct or ascending must ask for that
    // in its SQL.
    sqlrows::forEachRow(guard, statement.get(), doing, [&](sqlite3_stmt* row) {
        // No item node has an ID beyond 32 bits: such a record can never be a result.
        const qint64 id = sqlite3_column_int64(row, 0);
        if (id >= INT_MIN && id <= INT_MAX)
            ids.push_back(static_cast<int>(id));
    });
    return ids;
}

} // namespace koravel::matchsql
