// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/CollectionRestore.h"

#include "core/Error.h"
#include "core/backup/ArchiveMembers.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionBackup.h"
#include "core/files/DurableFiles.h"
#include "core/files/FilePermissions.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace koravel {

// Replaces a collection folder's tree.xml and Database.dat with those of a backup archive, leaving
// the present files in place until the last step. The archive is checked first and its files are
// extracted into the collection folder itself under the journal's prefix, so that
// RestoreJournal::replace() can bring them in by renaming. In between, the present collection is
// saved as an archive or, failing that, gets a prefix under which replace() keeps its files. A
// cancel arrives as ProgressCancelled or as the safety backup's nullopt, and both end in nullopt.
std::optional<RestoreResult> CollectionRestore::restore(const QString& archive,
                                                        const QString& collectionFolder,
                                                        const QString& safetyFolder, const Progress& progress,
                                                        const ArchiveLimits& limits) {
    const QDir folder(QDir(collectionFolder).absolutePath());
    if (!QDir().mkpath(folder.path()))
        throw Error(QStringLiteral("无法建立收藏文件夹“%1”").arg(QDir::toNativeSeparators(folder.path())));
    // Must come before the extraction: where there is no journal it deletes the files under
    // newPrefix(), which would then be the ones extracted below.
    completeInterrupted(folder.path());
    const auto refused = [&](const QString& why) {
        return Error(QStringLiteral("无法从备份“%1”恢复：%2").arg(QDir::toNativeSeparators(archive), why));
    };
    try {
        std::optional<CheckedArchive> checked;
        try {
            checked.emplace(archive, folder.path(), RestoreJournal::newPrefix(), limits,
                            progressStage(progress, 0.0, 0.4));
        } catch (const Error& error) {
            throw refused(error.message());
        }
        if (!checked->problems().isEmpty())
            throw refused(checked->problems().join(QStringLiteral("；")));
        // The restored files are the owner's alone when extracted; they take over what the owner
        // allowed the files they replace.
        FilePermissions::takeOver(checked->treePath(), folder.filePath(ArchiveMembers::tree()));
        FilePermissions::takeOver(checked->databasePath(), folder.filePath(ArchiveMembers::database()));
        // The contents must reach the disk before the renames do, or a power loss could leave a
        // final name on an incomplete file.
        DurableFiles::syncFile(checked->treePath());
        DurableFiles::syncFile(checked->databasePath());

        RestoreResult result;
        result.manifest = *checked->manifest();
        QString keepPrefix;
        // Either file alone counts as a collection, so a lone Database.dat is not replaced without
        // an attempt to save it.
        const bool present = QFileInfo::exists(folder.filePath(ArchiveMembers::tree())) ||
                             QFileInfo::exists(folder.filePath(ArchiveMembers::database()));
        if (present) {
            try {
                const std::optional<BackupResult> safety = CollectionBackup::toFolder(
                    folder.path(), safetyFolder, progressStage(progress, 0.4, 0.95));
                if (!safety)
                    return std::nullopt;
                result.safetyBackup = safety->archive;
            } catch (const Error& error) {
                // A collection that cannot be backed up (often the very reason for restoring)
                // is kept beside the restored one rather than removed.
                result.safetyProblem = error.message();
                keepPrefix =
                    QStringLiteral("恢复前-%1-")
                        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
            }
        }
        // The last call that can cancel; in a folder without a collection the progress jumps here
        // from 0.4.
        reportProgress(progress, 0.95);

        // If replace() fails before its journal is written, the extracted files stay behind and
        // the next completeInterrupted() deletes them.
        checked->keepFiles();
        // Past this point the restore goes through: the progress is told, but not asked.
        const std::function<void()> step = [&] {
            if (progress)
                progress(0.97);
        };
        result.keptAside = RestoreJournal::replace(folder.path(), keepPrefix, step);
        if (progress)
            progress(1.0);
        return result;
    } catch (const ProgressCancelled&) {
        return std::nullopt;
    }
}

RestoreJournal::Recovery CollectionRestore::completeInterrupted(const QString& collectionFolder) {
    return RestoreJournal::completeInterrupted(collectionFolder);
}

} // namespace koravel
