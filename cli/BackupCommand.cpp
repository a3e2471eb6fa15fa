// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/BackupCommand.h"

#include "cli/Finished.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/BackupJson.h"
#include "core/backup/CollectionBackup.h"

#include <QDir>
#include <QFileInfo>

namespace koravel::cli {

// Describes the backup command as a table entry whose run function checks the collection, writes
// one archive and reports it. The steps build on each other: unfinished restores are settled, the
// password is asked, the archive is made, and only then is anything printed. A Refusal or Error
// thrown on the way ends the run before output and is turned into an exit code by runCommandLine.
Command backupCommand(const QString& keyPath) {
    return {
        QStringLiteral("backup"),
        QStringLiteral("FOLDER [--to FILE] [--json]"),
        QStringLiteral(
            "备份收藏：检查过的备份文件（tree.xml、Database.dat 和 manifest.json），默认放在收藏文件夹的"
            "“备份”文件夹中；显示备份文件的路径"),
        QStringLiteral("Makes a checked backup archive of the collection (tree.xml, Database.dat and "
                       "manifest.json), by default in the collection's 备份 folder, and prints its path"),
        1,
        {QStringLiteral("--json")},
        [keyPath](Invocation& call) {
            // runCommandLine has already insisted on exactly one argument, so first() has
            // something to return.
            const QString folder = call.arguments().first();
            // A backup only reads the collection: it runs beside the program that has it open,
            // a nightly one included (CollectionBackup).
            call.readyToRead(folder);
            // Comes after readyToRead, which may finish or undo a restore, so the password asked
            // for belongs to the database that will be backed up.
            call.admit(QDir(folder).filePath(QStringLiteral("Database.dat")), keyPath);
            const std::optional<QString> target = call.value(QStringLiteral("--to"));
            // A relative FILE is resolved against the current directory, not against the
            // collection's folder.
            const BackupResult backup = finished(
                target ? CollectionBackup::toFile(folder, QFileInfo(*target).absoluteFilePath())
                       : CollectionBackup::toFolder(folder, AutomaticBackups::defaultFolder(folder)));
            if (call.hasOption(QStringLiteral("--json")))
                call.console().printJson(BackupJson::of(backup));
            else
                call.console().print(QDir::toNativeSeparators(backup.archive));
            return ExitCode::Done;
        },
        {QStringLiteral("--to")},
    };
}

} // namespace koravel::cli
