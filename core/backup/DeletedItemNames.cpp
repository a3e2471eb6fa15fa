// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/DeletedItemNames.h"

#include "core/backup/DatabaseFiles.h"
#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"

#include <QDateTime>
#include <QDir>

#include <sqlite3.h>

namespace koravel {
// Keeps the names of deleted items in a table of the database, keyed by record ID. note() makes
// the table if needed and writes a whole batch in one transaction, so a failure leaves none of the
// batch noted. of() reads through a read-only connection and falls back to unnamed() when the
// table, the row or the name is missing.
void DeletedItemNames::note(const QString& databasePath, const std::vector<Deleted>& items) {
    const QString doing = QStringLiteral("无法记下删除的藏品名称");
    const SqliteDatabase db = sqlite::openExisting(databasePath);
    Transaction transaction(db.get(), doing);
    sqlite::runScript(db.get(), QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table(), doing);
    const SqliteStatement insert = sqlite::prepare(
        db.get(), QStringLiteral("INSERT OR REPLACE INTO deleteditem (id, name, deleted) VALUES (?, ?, ?)"),
        doing);
    // Taken once before the loop, so that all items of one deletion carry the same time.
    const QByteArray now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    for (const Deleted& item : items) {
        const QByteArray name = item.name.toUtf8();
        // A statement that has run must be reset before it takes new values; on the first pass
        // this does nothing.
        sqlite3_reset(insert.get());
        sqlite3_bind_int64(insert.get(), 1, item.id);
        sqlite3_bind_text(insert.get(), 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert.get(), 3, now.constData(), int(now.size()), SQLITE_TRANSIENT);
        sqlite::runToEnd(db.get(), insert.get(), doing);
    }
    transaction.commit();
}

DeletedItemNames::Noted DeletedItemNames::of(const QString& databasePath, int id) {
    const SqliteDatabase db = DatabaseFiles::openForReading(databasePath);
    Noted noted{unnamed(), QString()};
    // Without the table the SELECT below would fail to prepare and throw.
    if (!DatabaseFiles::hasTable(db.get(), QStringLiteral("deleteditem")))
        return noted;
    DatabaseFiles::forEachRow(db.get(), QStringLiteral("SELECT name, deleted FROM deleteditem WHERE id=?"),
                              [&](sqlite3_stmt* row) {
                                  const QString name = DatabaseFiles::text(row, 0);
                                  // An empty or NULL name keeps the default, while the time is
                                  // still taken from the row.
                                  if (!name.isEmpty())
                                      noted.name = name;
                                  noted.deleted = DatabaseFiles::text(row, 1);
                              },
                              {id});
    return noted;
}

} // namespace koravel
