/*
 * Checks the database's version at opening and, only when steps are due, makes a backup and then
 * upgrades in one transaction. The backup must be complete before the first change.
 */
#include "core/records/SchemaUpgrade.h"

#include "core/backup/ArchiveMembers.h"
#include "core/backup/CollectionBackup.h"
#include "core/records/SchemaSteps.h"
#include "core/records/SqliteTransaction.h"
#include "platform/SqliteCalls.h"

#include <QDir>

namespace koravel {

std::optional<SchemaUpgrade::Result> SchemaUpgrade::atOpen(const QString& collectionFolder,
                                                           const QString& backupFolder,
                                                           const Progress& progress) {
    const QString database = QDir(collectionFolder).absoluteFilePath(ArchiveMembers::database());
    // Read-write, so that a journal left by an interrupted write is rolled back first.
    const int found = SchemaSteps::versionOf(sqlite::openExisting(database).get());
    if (found >= SchemaSteps::latest)
        return Result{found, found, QString()};

    const std::optional<BackupResult> backup =
        CollectionBackup::toFolder(collectionFolder, backupFolder, progressStage(progress, 0.0, 0.9));
    if (!backup)
        return std::nullopt;
    const SqliteDatabase db = sqlite::openExisting(database);
    // Declared after db and so destroyed before it: a rollback still finds the connection open.
    SqliteTransaction transaction(db.get(), QStringLiteral("无法升级收藏数据库"));
    const int from = SchemaSteps::upgrade(db.get());
    transaction.commit();
    if (progress)
        progress(1.0);
    // The version was read again inside the transaction, so the result reports that one, and never
    // a lower one after it.
    return Result{from, std::max(from, SchemaSteps::latest), backup->archive};
}

} // namespace koravel
