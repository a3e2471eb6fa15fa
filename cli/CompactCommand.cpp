// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CompactCommand.h"

#include "cli/Finished.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/BackupJson.h"
#include "core/backup/Compaction.h"
#include "core/collection/CollectionLock.h"

#include <QDir>

namespace koravel::cli {

// Makes the table entry for compacting a collection. Its handler opens the folder for writing,
// compacts the database and tells the outcome, either as one JSON document or as three lines of
// text. It keeps its own copy of the key path, because it runs after this function has returned.
Command compactCommand(const QString& keyPath) {
    return {
        QStringLiteral("compact"),
        QStringLiteral("FOLDER [--json]"),
        QStringLiteral("压缩数据库：先备份，再收回删除记录留下的空间（VACUUM），显示压缩前后的大小（字节）"),
        QStringLiteral(
            "Compacts the database: backs the collection up first, then gives the space of deleted "
            "records back (VACUUM) and prints the size before and after, in bytes"),
        1,
        {QStringLiteral("--json")},
        [keyPath](Invocation& call) {
            const QString folder = call.arguments().first();
            // The lock object lives to the end of the handler, so it spans the compaction.
            // openForWriting() has also checked the password by then.
            const auto lock = call.openForWriting(folder, keyPath);
            // finished() throws on an empty result, so the sizes and the backup path below need no
            // check.
            const Compaction::Result result =
                finished(Compaction::compact(folder, AutomaticBackups::defaultFolder(folder)));
            if (call.hasOption(QStringLiteral("--json"))) {
                call.console().printJson(BackupJson::of(result));
            } else {
                call.console().print(QStringLiteral("压缩前 / before: %1").arg(result.before));
                call.console().print(QStringLiteral("压缩后 / after: %1").arg(result.after));
                call.console().print(
                    QStringLiteral("备份 / backup: %1").arg(QDir::toNativeSeparators(result.safetyBackup)));
            }
            return ExitCode::Done;
        },
    };
}

} // namespace koravel::cli
