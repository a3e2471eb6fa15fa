// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportRecords.h"

#include "core/database/SqliteCalls.h"
#include "core/exchange/ExchangeFields.h"
#include "core/exchange/ImportJournal.h"

#include <QStringList>

#include <sqlite3.h>

namespace koravel {
namespace {

// Stores the items of an import as collinfo records on one connection, noting each in the journal.
// The constructor begins a transaction and prepares two statements, which add() runs again for
// each record: the insert, then the note with the new ID. commit() ends that transaction;
// settled() and removeCommitted() then work in transactions of their own, so they belong after it.
const QString doing = QStringLiteral("无法导入记录");

// Runs `sql` once for each ID, in a transaction of its own.
void runForEach(sqlite3* db, const QStringList& statements, const std::vector<int>& ids,
                const QString& failing) {
    // Covers the statements and IDs together: an error on the last ID undoes the earlier ones too.
    Transaction transaction(db, failing);
    for (const QString& sql : statements) {
        const SqliteStatement statement = sqlite::prepare(db, sql, failing);
        for (const int id : ids) {
            // SQLite refuses new bindings on a statement that has run until it is reset.
            sqlite3_reset(statement.get());
            sqlite3_bind_int64(statement.get(), 1, id);
            sqlite::runToEnd(db, statement.get(), failing);
        }
    }
    transaction.commit();
}

} // namespace

ImportRecords::ImportRecords(const QString& databasePath) : db_(sqlite::openExisting(databasePath)) {
    QStringList columns;
    QStringList marks;
    // One placeholder per column in the same order, which is what lets add() bind by position.
    for (const ExchangeField& field : ExchangeFields::all()) {
        columns << field.column;
        marks << QStringLiteral("?");
    }
    // Begun before the table is created, so that a rollback takes a new journal table away too.
    // The table must exist before the note statement is prepared against it.
    transaction_.emplace(db_.get(), doing);
    sqlite::runScript(db_.get(), QStringLiteral("CREATE TABLE IF NOT EXISTS ") + ImportJournal::table(),
                      doing);
    insert_ = sqlite::prepare(db_.get(),
                              QStringLiteral("INSERT INTO collinfo (%1) VALUES (%2)")
                                  .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                              doing);
    note_ = sqlite::prepare(db_.get(), ImportJournal::noteStatement(), doing);
}

ImportRecords::~ImportRecords() {
    // The statements are done with before the transaction they ran in ends.
    insert_.reset();
    note_.reset();
    transaction_.reset();
}

// `fields` must follow the order and number of ExchangeFields::all(): a reset keeps old bindings,
// so a shorter list would repeat values of the record before.
int ImportRecords::add(const QList<FieldValue>& fields) {
    sqlite3_stmt* statement = insert_.get();
    sqlite3_reset(statement);
    for (int index = 0; index < fields.size(); ++index) {
        const FieldValue& value = fields[index];
        if (const auto* whole = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(statement, index + 1, *whole);
        } else if (const auto* real = std::get_if<double>(&value)) {
            sqlite3_bind_double(statement, index + 1, *real);
        } else if (const auto* text = std::get_if<QString>(&value)) {
            const QByteArray utf8 = text->toUtf8();
            // The length is in bytes, and SQLITE_TRANSIENT makes SQLite copy them, because `utf8`
            // is gone before the statement runs.
            sqlite3_bind_text(statement, index + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement, index + 1);
        }
    }
    sqlite::runToEnd(db_.get(), statement, doing);
    // Read before the note runs, as an insert there would replace the value.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db_.get());
    sqlite3_reset(note_.get());
    sqlite3_bind_int64(note_.get(), 1, id);
    sqlite::runToEnd(db_.get(), note_.get(), doing);
    return int(id);
}

void ImportRecords::commit() {
    transaction_->commit();
    transaction_.reset();
}

void ImportRecords::settled(const std::vector<int>& ids) {
    runForEach(db_.get(), {ImportJournal::forgetStatement()}, ids, doing);
}

// Deletes the records first, then their notes. As both share a transaction, no record can go while
// its note stays.
void ImportRecords::removeCommitted(const std::vector<int>& ids) {
    runForEach(db_.get(),
               {QStringLiteral("DELETE FROM collinfo WHERE ID=?"), ImportJournal::forgetStatement()}, ids,
               QStringLiteral("无法撤回已导入的记录"));
}

} // namespace koravel
