// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportJournal.h"

#include "core/Error.h"
#include "core/backup/ArchiveMembers.h"
#include "core/backup/CatalogueItems.h"
#include "core/backup/DatabaseFiles.h"
#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <optional>
#include <set>
#include <vector>

namespace koravel {
namespace {

std::vector<int> noted(sqlite3* db) {
    std::vector<int> ids;
    DatabaseFiles::forEachRow(db, QStringLiteral("SELECT id FROM pendingimport ORDER BY id"),
                              [&](sqlite3_stmt* row) { ids.push_back(int(sqlite3_column_int64(row, 0))); });
    return ids;
}

bool isNotedDeleted(sqlite3* db, bool names, int id) {
    bool found = false;
    if (names)
        DatabaseFiles::forEachRow(db, QStringLiteral("SELECT 1 FROM deleteditem WHERE id=?"),
                                  [&](sqlite3_stmt*) { found = true; }, {id});
    return found;
}

void runWithId(sqlite3* db, const QString& sql, int id, const QString& doing) {
    const SqliteStatement statement = sqlite::prepare(db, sql, doing);
    sqlite3_bind_int64(statement.get(), 1, id);
    sqlite::runToEnd(db, statement.get(), doing);
}

// The IDs tree.xml refers to; nullopt when it does not load.
std::optional<std::set<int>> treeIds(const QString& treePath) {
    if (!QFileInfo(treePath).isFile())
        return std::nullopt;
    try {
        return CatalogueItems::idsOfFile(treePath);
    } catch (const Error&) {
        return std::nullopt;
    }
}

// Looks without writing first: a collection without an import cut short is opened as it is.
bool hasNotes(const QString& database) {
    const SqliteDatabase db = DatabaseFiles::openForReading(database);
    return DatabaseFiles::hasTable(db.get(), QStringLiteral("pendingimport")) &&
           DatabaseFiles::number(db.get(), QStringLiteral("SELECT count(*) FROM pendingimport")) > 0;
}

ImportJournal::Settled settleNoted(const QString& database, const std::set<int>& inTree) {
    const QString doing = QStringLiteral("无法撤销上次未完成的导入");
    const SqliteDatabase db = sqlite::openExisting(database);
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        return {};
    Transaction transaction(db.get(), doing);
    const bool names = DatabaseFiles::hasTable(db.get(), QStringLiteral("deleteditem"));
    ImportJournal::Settled settled;
    for (const int id : noted(db.get())) {
        if (inTree.contains(id) || isNotedDeleted(db.get(), names, id)) {
            ++settled.kept;
        } else {
            runWithId(db.get(), QStringLiteral("DELETE FROM collinfo WHERE ID=?"), id, doing);
            ++settled.removed;
        }
        runWithId(db.get(), ImportJournal::forgetStatement(), id, doing);
    }
    transaction.commit();
    return settled;
}

} // namespace

ImportJournal::Settled ImportJournal::settle(const QString& folder) {
    const QDir collection(folder);
    const QString database = collection.absoluteFilePath(ArchiveMembers::database());
    if (!QFileInfo(database).isFile())
        return {};
    try {
        if (!hasNotes(database))
            return {};
        const std::optional<std::set<int>> inTree =
            treeIds(collection.absoluteFilePath(ArchiveMembers::tree()));
        return inTree ? settleNoted(database, *inTree) : Settled{};
    } catch (const Error&) {
        // A database that cannot be read or changed now (damaged, locked by a reader, on a full
        // disk) keeps its notes for a later opening, which settles them alike; the opening
        // reports a database it cannot use, and the owner is not kept out meanwhile.
        return {};
    }
}

} // namespace koravel
