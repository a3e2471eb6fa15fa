// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/SearchIndex.h"

#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/search/SearchFields.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <QDir>
#include <QStringList>

#include <sqlite3.h>

#include <vector>

namespace koravel {
namespace {

struct SchemaObject {
    QString type;
    QString name;
    QString sql;
};

QString columns(const QString& prefix) {
    QStringList list;
    for (const SearchField& field : textFields())
        list << prefix + field.column;
    return list.join(QStringLiteral(", "));
}

QString indexInsert(const QString& row) {
    return QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (%3.ID, %4);")
        .arg(SearchIndex::table(), columns({}), row, columns(row + u'.'));
}

// An external-content index forgets a row only when given the text it indexed, which the
// triggers have in old.*.
QString indexDelete() {
    return QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.ID, %3);")
        .arg(SearchIndex::table(), columns({}), columns(QStringLiteral("old.")));
}

// The index and its triggers exactly as this build makes them. A database whose objects differ
// in any way (a field more or less, another tokenizer) has an index of another build, which is
// made anew.
const std::vector<SchemaObject>& schemaObjects() {
    const QString table = SearchIndex::table();
    static const std::vector<SchemaObject> objects{
        {QStringLiteral("table"), table,
         QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='collinfo', content_rowid='ID', "
                        "tokenize='trigram')")
             .arg(table, columns({}))},
        {QStringLiteral("trigger"), table + QStringLiteral("_insert"),
         QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON collinfo BEGIN %2 END")
             .arg(table, indexInsert(QStringLiteral("new")))},
        {QStringLiteral("trigger"), table + QStringLiteral("_delete"),
         QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON collinfo BEGIN %2 END")
             .arg(table, indexDelete())},
        // Only a change of a text field (or of the ID) touches the index: prices and dates do not.
        {QStringLiteral("trigger"), table + QStringLiteral("_update"),
         QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF ID, %2 ON collinfo BEGIN %3 %4 END")
             .arg(table, columns({}), indexDelete(), indexInsert(QStringLiteral("new")))},
    };
    return objects;
}

QString storedSql(sqlite3* db, const SchemaObject& object) {
    const QString doing = QStringLiteral("无法读取数据库的结构");
    const SqliteStatement statement =
        sqlite::prepare(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type=? AND name=?"), doing);
    sqlrows::bindText(statement.get(), 1, object.type);
    sqlrows::bindText(statement.get(), 2, object.name);
    const int code = sqlite3_step(statement.get());
    if (code == SQLITE_DONE)
        return {};
    if (code != SQLITE_ROW)
        throw sqlite::failure(db, code, doing);
    return sqlrows::text(statement.get(), 0);
}

bool hasTriggers(sqlite3* db) {
    for (const SchemaObject& object : schemaObjects()) {
        if (object.type == QLatin1String("trigger") && !storedSql(db, object).isEmpty())
            return true;
    }
    return false;
}

void dropTriggers(const StopGuard& guard, const QString& doing) {
    for (const SchemaObject& object : schemaObjects()) {
        if (object.type == QLatin1String("trigger"))
            sqlrows::run(guard, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(object.name), doing);
    }
}

void rebuild(const StopGuard& guard, const QString& doing) {
    dropTriggers(guard, doing);
    sqlrows::run(guard, QStringLiteral("DROP TABLE IF EXISTS %1").arg(SearchIndex::table()), doing);
    for (const SchemaObject& object : schemaObjects())
        sqlrows::run(guard, object.sql, doing);
    sqlrows::run(guard, QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(SearchIndex::table()),
                 doing);
}

// Runs `change` in one write transaction: all of it is stored, or nothing (Stopped included).
template <typename Change> void inTransaction(const StopGuard& guard, const QString& doing, Change change) {
    guard.check();
    Transaction transaction(guard.db(), doing);
    change();
    // A stop asked for while the last statement ran, too late to interrupt it, still undoes it.
    guard.check();
    transaction.commit();
}

} // namespace

QString SearchIndex::table() {
    return QStringLiteral("collsearch");
}

bool SearchIndex::isSupported() {
    // The trigram tokenizer came with SQLite 3.34.
    return sqlite3_compileoption_used("ENABLE_FTS5") != 0 && sqlite3_libversion_number() >= 3034000;
}

bool SearchIndex::isCurrent(sqlite3* db) {
    if (!isSupported())
        return false;
    for (const SchemaObject& object : schemaObjects()) {
        if (storedSql(db, object) != object.sql)
            return false;
    }
    return true;
}

std::optional<SearchIndex::State> SearchIndex::ensure(const QString& path, std::stop_token stop) {
    const SqliteDatabase db = sqlite::openExisting(path);
    const QString doing = QStringLiteral("无法建立数据库“%1”的搜索索引").arg(QDir::toNativeSeparators(path));
    const StopGuard guard(db.get(), std::move(stop));
    try {
        if (!isSupported()) {
            // Without FTS5 every change of a record would fail in the triggers.
            if (hasTriggers(db.get()))
                inTransaction(guard, doing, [&] { dropTriggers(guard, doing); });
            return State::Unsupported;
        }
        if (isCurrent(db.get()))
            return State::Current;
        inTransaction(guard, doing, [&] { rebuild(guard, doing); });
        return State::Rebuilt;
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace koravel
