// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/Compaction.h"

#include "core/backup/ArchiveMembers.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/DatabaseFiles.h"
#include "core/database/SqliteCalls.h"

#include <QDir>
#include <QFileInfo>

namespace koravel {

// Measures how much of a database file is free pages and gives that space back with VACUUM.
// compact() makes a safety backup first and opens the database for writing once that backup
// exists; a cancelled backup ends it there.
double Compaction::freePageFraction(const QString& databasePath) {
    const SqliteDatabase db = DatabaseFiles::openForReading(databasePath);
    const qint64 pages = DatabaseFiles::number(db.get(), QStringLiteral("PRAGMA page_count"));
    const qint64 free = DatabaseFiles::number(db.get(), QStringLiteral("PRAGMA freelist_count"));
    // With 1000 pages, 300 of them free, this gives 0.3; an empty database would divide by zero.
    return pages > 0 ? double(free) / double(pages) : 0.0;
}

std::optional<Compaction::Result> Compaction::compact(const QString& collectionFolder,
                                                      const QString& safetyFolder, const Progress& progress) {
    const std::optional<BackupResult> safety =
        CollectionBackup::toFolder(collectionFolder, safetyFolder, progressStage(progress, 0.0, 0.7));
    if (!safety)
        return std::nullopt;
    const QString database = QDir(collectionFolder).absoluteFilePath(ArchiveMembers::database());
    Result result;
    result.safetyBackup = safety->archive;
    result.before = QFileInfo(database).size();
    {
        // The block closes the connection before the size is read again: in WAL mode the file may
        // shrink no earlier than the checkpoint at closing.
        const SqliteDatabase db = sqlite::openExisting(database);
        sqlite::runScript(db.get(), QStringLiteral("VACUUM"),
                          QStringLiteral("无法压缩数据库“%1”").arg(QDir::toNativeSeparators(database)));
    }
    result.after = QFileInfo(database).size();
    // The answer is ignored, since VACUUM is done and nothing is left to cancel.
    if (progress)
        progress(1.0);
    return result;
}

} // namespace koravel
