// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/OrphanRecords.h"

#include "core/Error.h"
#include "core/backup/ArchiveMembers.h"
#include "core/backup/CatalogueItems.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/DatabaseFiles.h"
#include "core/backup/DeletedItemNames.h"
#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace koravel {
namespace {

// Finds the collinfo records that no catalogue node refers to, and deletes chosen ones for good.
// purge() runs list() again to check the IDs it is given, then makes the safety backup, then
// deletes in one transaction, with runWithId() running a statement for one record. The database is
// not written to until the checks have passed and the backup exists.
void runWithId(sqlite3* db, const QString& sql, int id, const QString& doing) {
    const SqliteStatement statement = sqlite::prepare(db, sql, doing);
    sqlite3_bind_int64(statement.get(), 1, id);
    sqlite::runToEnd(db, statement.get(), doing);
}

} // namespace

std::vector<OrphanRecord> OrphanRecords::list(const QString& databasePath, const std::set<int>& treeIds) {
    const SqliteDatabase db = DatabaseFiles::openForReading(databasePath);
    const bool named = DatabaseFiles::hasTable(db.get(), QStringLiteral("deleteditem"));
    // Both forms give five columns: without the table, two NULLs stand in for name and time, so
    // the column numbers read below hold either way.
    const QString sql =
        QStringLiteral("SELECT c.ID, (SELECT count(*) FROM pic WHERE collid=c.ID), "
                       "(SELECT min(ID) FROM pic WHERE collid=c.ID), %1 FROM collinfo c %2 ORDER BY c.ID")
            .arg(named ? QStringLiteral("d.name, d.deleted") : QStringLiteral("NULL, NULL"),
                 named ? QStringLiteral("LEFT JOIN deleteditem d ON d.id=c.ID") : QString());
    std::vector<OrphanRecord> orphans;
    DatabaseFiles::forEachRow(db.get(), sql, [&](sqlite3_stmt* row) {
        const qint64 id = sqlite3_column_int64(row, 0);
        // The range is checked before narrowing to int: 4294967301 would otherwise turn into 5 and
        // pass for another record.
        if (id < INT_MIN || id > INT_MAX || treeIds.contains(int(id)))
            return;
        OrphanRecord orphan;
        orphan.id = int(id);
        orphan.pictures = sqlite3_column_int64(row, 1);
        // min() over no pictures is NULL, which SQLite reads as 0.
        orphan.firstPicture = sqlite3_column_int64(row, 2);
        orphan.name = DatabaseFiles::text(row, 3);
        if (orphan.name.isEmpty())
            orphan.name = DeletedItemNames::unnamed();
        orphan.deleted = DatabaseFiles::text(row, 4);
        orphans.push_back(orphan);
    });
    return orphans;
}

std::optional<QString> OrphanRecords::purge(const QString& collectionFolder, const std::set<int>& treeIds,
                                            const std::vector<int>& ids, const QString& safetyFolder,
                                            const Progress& progress) {
    const QDir collection(collectionFolder);
    const QString database = collection.absoluteFilePath(ArchiveMembers::database());
    // The saved tree can differ from the one in memory. An item removed in memory but still in
    // tree.xml passes the test against `treeIds` and is stopped by this set.
    const std::set<int> onDisk =
        CatalogueItems::idsOfFile(collection.absoluteFilePath(ArchiveMembers::tree()));
    std::set<int> orphanIds;
    for (const OrphanRecord& orphan : list(database, treeIds))
        orphanIds.insert(orphan.id);
    for (const int id : ids) {
        // Every ID is checked before the backup starts, so one bad ID refuses the whole request.
        // An ID with no record at all is refused too, as list() does not return it.
        if (!orphanIds.contains(id) || onDisk.contains(id))
            throw Error(QStringLiteral("无法彻底删除编号 %1：它不是回收站中的记录").arg(id));
    }

    const std::optional<BackupResult> safety =
        CollectionBackup::toFolder(collectionFolder, safetyFolder, progressStage(progress, 0.0, 0.9));
    if (!safety)
        return std::nullopt;

    const QString doing = QStringLiteral("无法彻底删除回收站中的记录");
    const SqliteDatabase db = sqlite::openExisting(database);
    Transaction transaction(db.get(), doing);
    // Either table may be missing, and a DELETE on a missing table would fail and end the whole
    // purge.
    const bool previews = DatabaseFiles::hasTable(db.get(), QStringLiteral("picpreview"));
    const bool names = DatabaseFiles::hasTable(db.get(), QStringLiteral("deleteditem"));
    for (const int id : ids) {
        // Previews go before the pictures: they are found through the record's rows in pic, and
        // once those are deleted the subquery would match nothing and the previews would stay
        // behind.
        if (previews)
            runWithId(
                db.get(),
                QStringLiteral("DELETE FROM picpreview WHERE picid IN (SELECT ID FROM pic WHERE collid=?)"),
                id, doing);
        runWithId(db.get(), QStringLiteral("DELETE FROM pic WHERE collid=?"), id, doing);
        ExtendedRecords::removeAll(db.get(), id);
        runWithId(db.get(), QStringLiteral("DELETE FROM collinfo WHERE ID=?"), id, doing);
        if (names)
            runWithId(db.get(), QStringLiteral("DELETE FROM deleteditem WHERE id=?"), id, doing);
    }
    // An error thrown before this point leaves every record in place, and the safety backup
    // remains in its folder.
    transaction.commit();
    // The answer is ignored, because the deletion is already committed.
    if (progress)
        progress(1.0);
    return safety->archive;
}

} // namespace koravel
