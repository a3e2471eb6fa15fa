// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/VerifyCommand.h"

#include "core/Error.h"
#include "core/backup/BackupJson.h"
#include "core/backup/CollectionVerifier.h"
#include "core/store/CollectionStore.h"

#include <QDir>
#include <QFileInfo>

namespace koravel::cli {
namespace {

// A database whose password code cannot be read is damaged or no database at all: it has no
// records to guard, and the check reports what is wrong with it.
bool codeReadable(const QString& database) {
    try {
        CollectionStore(database).passwordCode();
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

Command verifyCommand(const QString& keyPath) {
    return {
        QStringLiteral("verify"),
        QStringLiteral("FOLDER|ARCHIVE [--json]"),
        QStringLiteral(
            "检查收藏文件夹（数据库完好，目录文件可读，目录中的每个藏品都有记录）或备份文件，列出发现的问题"),
        QStringLiteral("Checks a collection folder (the database is sound, tree.xml loads, every item of the "
                       "tree has its record) or a backup archive, and lists the problems found"),
        1,
        {QStringLiteral("--json")},
        [keyPath](Invocation& call) {
            const QString& target = call.arguments().first();
            // A collection's records are read only with its password; an archive is checked as
            // a file.
            if (QFileInfo(target).isDir()) {
                call.readyToRead(target);
                const QString database = QDir(target).filePath(QStringLiteral("Database.dat"));
                if (QFileInfo(database).isFile() && codeReadable(database))
                    call.admit(database, keyPath);
            }
            const VerifyReport report = CollectionVerifier::path(target);
            if (call.hasOption(QStringLiteral("--json"))) {
                call.console().printJson(BackupJson::of(report));
            } else if (report.ok()) {
                call.console().print(QStringLiteral("没有发现问题 / no problems found"));
            } else {
                for (const QString& problem : report.problems)
                    call.console().print(problem);
            }
            if (report.ok())
                return ExitCode::Done;
            call.console().complain(
                QStringLiteral("发现 %1 个问题 / %1 problems found").arg(report.problems.size()));
            return ExitCode::Failed;
        },
    };
}

} // namespace koravel::cli
