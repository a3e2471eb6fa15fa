// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/SearchIndex.h"

#include "core/database/LockWaits.h"
#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/RecordTables.h"
#include "core/search/RecordSearchIndex.h"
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

// The index of the records' text and its triggers, in a database that has the record tables;
// the triggers of building when `filledUpTo` is given.
void addRecordObjects(std::vector<SchemaObject>& objects, const QString& filledUpTo) {
    if (filledUpTo.isEmpty())
        objects.push_back(
            {QStringLiteral("table"), RecordSearchIndex::table(), RecordSearchIndex::createTable()});
    for (const RecordSearchIndex::Trigger& trigger : RecordSearchIndex::triggers(filledUpTo))
        objects.push_back({QStringLiteral("trigger"), trigger.name, trigger.sql});
}

// The index and its triggers exactly as this build makes them, the first object the index of
// collinfo; with the index of the records' text in a database that has the record tables. A
// database whose objects differ in any way (a field more or less, another tokenizer) has an
// index of another build, which is made anew.
const std::vector<SchemaObject>& schemaObjects(bool withRecords) {
    const QString table = SearchIndex::table();
    static const std::vector<SchemaObject> collinfoObjects{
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
    static const std::vector<SchemaObject> allObjects = [] {
        std::vector<SchemaObject> objects = collinfoObjects;
        addRecordObjects(objects, {});
        return objects;
    }();
    return withRecords ? allObjects : collinfoObjects;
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
    for (const SchemaObject& object : schemaObjects(true)) {
        if (object.type == QLatin1String("trigger") && !storedSql(db, object).isEmpty())
            return true;
    }
    return false;
}

void dropTriggers(const StopGuard& guard, const QString& doing) {
    for (const SchemaObject& object : schemaObjects(true)) {
        if (object.type == QLatin1String("trigger"))
            sqlrows::run(guard, QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(object.name), doing);
    }
}

// While the index is being filled, step by step, the records up to the ID this table holds are in
// it and the others are not; the building triggers keep the first ones in step and leave the
// others to the steps still to come, which read them as they are then.
const QString kProgressTable = QStringLiteral("searchindex_progress");

QString filledSoFar() {
    return QStringLiteral("(SELECT done FROM %1)").arg(kProgressTable);
}

QString buildingInsert(const QString& row) {
    return QStringLiteral("INSERT INTO %1(rowid, %2) SELECT %3.ID, %4 WHERE %3.ID <= %5;")
        .arg(SearchIndex::table(), columns({}), row, columns(row + u'.'), filledSoFar());
}

QString buildingDelete() {
    return QStringLiteral("INSERT INTO %1(%1, rowid, %2) SELECT 'delete', old.ID, %3 WHERE old.ID <= %4;")
        .arg(SearchIndex::table(), columns({}), columns(QStringLiteral("old.")), filledSoFar());
}

// The triggers of an index being filled, under the names of the finished index's own.
const std::vector<SchemaObject>& buildingTriggers(bool withRecords) {
    const QString table = SearchIndex::table();
    static const std::vector<SchemaObject> collinfoTriggers{
        {QStringLiteral("trigger"), table + QStringLiteral("_insert"),
         QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON collinfo BEGIN %2 END")
             .arg(table, buildingInsert(QStringLiteral("new")))},
        {QStringLiteral("trigger"), table + QStringLiteral("_delete"),
         QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON collinfo BEGIN %2 END")
             .arg(table, buildingDelete())},
        {QStringLiteral("trigger"), table + QStringLiteral("_update"),
         QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF ID, %2 ON collinfo BEGIN %3 %4 END")
             .arg(table, columns({}), buildingDelete(), buildingInsert(QStringLiteral("new")))},
    };
    static const std::vector<SchemaObject> allTriggers = [] {
        std::vector<SchemaObject> objects = collinfoTriggers;
        addRecordObjects(objects, filledSoFar());
        return objects;
    }();
    return withRecords ? allTriggers : collinfoTriggers;
}

// Whether the database holds an index being filled as this build fills it, to be gone on with.
bool isBeingFilled(sqlite3* db, bool withRecords) {
    for (const SchemaObject& object : schemaObjects(withRecords)) {
        if (object.type == QLatin1String("table") && storedSql(db, object) != object.sql)
            return false;
    }
    if (storedSql(db, {QStringLiteral("table"), kProgressTable, {}}).isEmpty())
        return false;
    for (const SchemaObject& object : buildingTriggers(withRecords))
        if (storedSql(db, object) != object.sql)
            return false;
    return true;
}

// Drops whatever index there is and starts an empty one, its triggers those of building.
void startFilling(const StopGuard& guard, const QString& doing, bool withRecords) {
    dropTriggers(guard, doing);
    for (const QString& table : {SearchIndex::table(), RecordSearchIndex::table(), kProgressTable})
        sqlrows::run(guard, QStringLiteral("DROP TABLE IF EXISTS %1").arg(table), doing);
    for (const SchemaObject& object : schemaObjects(withRecords)) {
        if (object.type == QLatin1String("table"))
            sqlrows::run(guard, object.sql, doing);
    }
    sqlrows::run(guard, QStringLiteral("CREATE TABLE %1 (done INTEGER NOT NULL)").arg(kProgressTable), doing);
    sqlrows::run(guard, QStringLiteral("INSERT INTO %1 (done) VALUES (0)").arg(kProgressTable), doing);
    for (const SchemaObject& object : buildingTriggers(withRecords))
        sqlrows::run(guard, object.sql, doing);
}

// Adds the next `rows` records after those filled in so far. False when there were none left.
bool fillStep(const StopGuard& guard, const QString& doing, int rows, bool withRecords) {
    const QString next = QStringLiteral("SELECT ID FROM collinfo WHERE ID > %1 ORDER BY ID LIMIT %2")
                             .arg(filledSoFar())
                             .arg(rows);
    bool any = false;
    const SqliteStatement last =
        sqlite::prepare(guard.db(), QStringLiteral("SELECT max(ID) FROM (%1)").arg(next), doing);
    sqlrows::forEachRow(guard, last.get(), doing,
                        [&](sqlite3_stmt* row) { any = sqlite3_column_type(row, 0) != SQLITE_NULL; });
    if (!any)
        return false;
    sqlrows::run(guard,
                 QStringLiteral("INSERT INTO %1(rowid, %2) SELECT ID, %2 FROM collinfo WHERE ID IN (%3)")
                     .arg(SearchIndex::table(), columns({}), next),
                 doing);
    if (withRecords)
        sqlrows::run(
            guard,
            RecordSearchIndex::fill(filledSoFar(), QStringLiteral("(SELECT max(ID) FROM (%1))").arg(next)),
            doing);
    sqlrows::run(guard,
                 QStringLiteral("UPDATE %1 SET done = (SELECT max(ID) FROM (%2))").arg(kProgressTable, next),
                 doing);
    return true;
}

SearchIndex::Progress progress(const StopGuard& guard, const QString& doing) {
    SearchIndex::Progress progress;
    const SqliteStatement statement = sqlite::prepare(
        guard.db(), QStringLiteral("SELECT done, (SELECT max(ID) FROM collinfo) FROM %1").arg(kProgressTable),
        doing);
    sqlrows::forEachRow(guard, statement.get(), doing, [&](sqlite3_stmt* row) {
        progress.filled = sqlite3_column_int64(row, 0);
        progress.last = sqlite3_column_int64(row, 1);
    });
    return progress;
}

// The index is filled: the finished index's triggers take over. Entries of IDs beyond the last
// record of collinfo have had no step of their own.
void finishFilling(const StopGuard& guard, const QString& doing, bool withRecords) {
    if (withRecords)
        sqlrows::run(guard, RecordSearchIndex::fill(filledSoFar(), {}), doing);
    dropTriggers(guard, doing);
    for (const SchemaObject& object : schemaObjects(withRecords))
        if (object.type == QLatin1String("trigger"))
            sqlrows::run(guard, object.sql, doing);
    sqlrows::run(guard, QStringLiteral("DROP TABLE %1").arg(kProgressTable), doing);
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
    for (const SchemaObject& object : schemaObjects(RecordTables::present(db))) {
        if (storedSql(db, object) != object.sql)
            return false;
    }
    return true;
}

std::optional<SearchIndex::State> SearchIndex::ensure(const QString& path, std::stop_token stop, int stepRows,
                                                      const std::function<void(const Progress&)>& afterStep) {
    const SqliteDatabase db = sqlite::openExisting(path);
    LockWaits::waitLast(db.get());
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
        const bool withRecords = RecordTables::present(db.get());
        if (!isBeingFilled(db.get(), withRecords))
            inTransaction(guard, doing, [&] { startFilling(guard, doing, withRecords); });
        // One step a transaction, and the program's writes that wait go first between two: each
        // waits a step at most.
        bool more = true;
        while (more) {
            LockWaits::letOthersGoFirst(db.get());
            inTransaction(guard, doing, [&] {
                more = fillStep(guard, doing, stepRows, withRecords);
                if (!more)
                    finishFilling(guard, doing, withRecords);
            });
            if (more && afterStep)
                afterStep(progress(guard, doing));
        }
        return State::Rebuilt;
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace koravel
