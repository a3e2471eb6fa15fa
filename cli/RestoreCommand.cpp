// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/RestoreCommand.h"

#include "cli/Finished.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/CollectionRestore.h"
#include "core/collection/CollectionLock.h"
#include "core/collection/CollectionOpening.h"

#include <QDir>
#include <QFileInfo>

namespace koravel::cli {
namespace {

// The collection to be replaced is opened as for any writing command, its password asked when it
// has one; a folder without a database has nothing to guard, and only its lock is taken.
std::unique_ptr<CollectionLock> openToReplace(const Invocation& call, const QString& folder,
                                              const QString& keyPath) {
    // openForWriting() reads the password code from Database.dat, so it is used only when that
    // file is there.
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("Database.dat"))).exists())
        return call.openForWriting(folder, keyPath);
    // mkpath() also succeeds when the folder exists already, so a new path and an empty folder go
    // the same way. It runs before the lock, which is taken on this folder.
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder)));
    auto lock = call.lockForWriting(folder);
    // Done under the lock, as in openForWriting().
    CollectionOpening::settleRestore(folder);
    return lock;
}

} // namespace

// Makes the table entry for restoring. The handler opens the target through openToReplace(), lets
// CollectionRestore do the work and then turns the parts of the RestoreResult that are filled in
// into messages.
Command restoreCommand(const QString& keyPath) {
    return {
        QStringLiteral("restore"),
        QStringLiteral("ARCHIVE FOLDER"),
        QStringLiteral(
            "从备份恢复：检查备份文件，把文件夹中现有的收藏先备份到它的“备份”文件夹，再换上备份中的 "
            "tree.xml 和 Database.dat"),
        QStringLiteral(
            "Restores a backup: checks the archive, backs the collection in FOLDER up into its 备份 "
            "folder, then replaces tree.xml and Database.dat with the archive's"),
        2,
        {},
        [keyPath](Invocation& call) {
            // Both paths are made absolute first, so what is derived from them, such as the backup
            // folder, does not depend on the working directory: in /data, "old" becomes
            // "/data/old".
            const QString archive = QFileInfo(call.arguments()[0]).absoluteFilePath();
            const QString folder = QFileInfo(call.arguments()[1]).absoluteFilePath();
            // Not used by name again, but it has to stay alive until the restore is over.
            const auto lock = openToReplace(call, folder, keyPath);
            const RestoreResult result = finished(
                CollectionRestore::restore(archive, folder, AutomaticBackups::defaultFolder(folder)));
            Console& console = call.console();
            console.print(QStringLiteral("已恢复 / restored: %1（%2 件藏品 / items，%3 张图片 / pictures）")
                              .arg(result.manifest.created)
                              .arg(result.manifest.content.items)
                              .arg(result.manifest.content.pictures));
            // The path is empty when there is no such backup to point to, and the line is then
            // left out.
            if (!result.safetyBackup.isEmpty())
                console.print(QStringLiteral("原来的收藏已备份到 / the collection before is in: %1")
                                  .arg(QDir::toNativeSeparators(result.safetyBackup)));
            // The restore has gone through by now, so this is told on standard error and the exit
            // code stays Done.
            if (!result.safetyProblem.isEmpty())
                console.complain(result.safetyProblem);
            // Prints one line for each file kept, and none when the list is empty.
            for (const QString& kept : result.keptAside)
                console.print(QStringLiteral("原来的文件保留为 / the file before is kept as: %1")
                                  .arg(QDir::toNativeSeparators(kept)));
            return ExitCode::Done;
        },
    };
}

} // namespace koravel::cli
