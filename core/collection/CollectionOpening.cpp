// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/collection/CollectionOpening.h"

#include "core/backup/ArchiveMembers.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "core/database/DatabaseConnection.h"
#include "core/exchange/ImportJournal.h"
#include "core/store/CollectionSchema.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace koravel {

RestoreJournal::Recovery CollectionOpening::settleRestore(const QString& folder) {
    const RestoreJournal::Recovery recovery = CollectionRestore::completeInterrupted(folder);
    ImportJournal::settle(folder);
    return recovery;
}

std::optional<CollectionOpening::Upgrade>
CollectionOpening::upgrade(const QString& folder, const QString& backupFolder, const Progress& progress) {
    const QDir collection(folder);
    const QString database = collection.absoluteFilePath(ArchiveMembers::database());
    // Read-write, so that a journal left by an interrupted write is rolled back before the
    // version is read.
    DatabaseConnection connection(database);
    const int found = CollectionSchema::stateOf(connection).version;
    // SQLite keeps its journal beside the database, so the folder must take new files too.
    const bool writable = !connection.isReadOnly() && QFileInfo(collection.path()).isWritable();
    const bool catalogued = QFileInfo(collection.filePath(ArchiveMembers::tree())).isFile();
    if (found >= CollectionSchema::latest || !writable || !catalogued)
        return Upgrade{found, found, QString()};

    const std::optional<BackupResult> backup =
        CollectionBackup::toFolder(folder, backupFolder, progressStage(progress, 0.0, 0.9));
    if (!backup)
        return std::nullopt;
    const int from = CollectionSchema::upgrade(connection);
    if (progress)
        progress(1.0);
    return Upgrade{from, std::max(from, CollectionSchema::latest), backup->archive};
}

} // namespace koravel
