// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/DatabaseFileCreator.h"

#include "core/Error.h"
#include "core/database/SqliteCalls.h"
#include "core/files/DurableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace koravel {

// Builds a database under a temporary name and renames it to the target once the script has
// committed. Until then the temporary file's automatic removal cleans up on a failure or an early
// return. The rename also settles a race with another creator, whose file counts as already there.
bool DatabaseFileCreator::createIfMissing(const QString& path, const QString& script) {
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        return false;

    const QString doing = QStringLiteral("无法创建数据库文件“%1”").arg(QDir::toNativeSeparators(path));
    // Made in the target's own folder, so the rename stays within one file system.
    QTemporaryFile temporary(target.absoluteFilePath() + QStringLiteral(".new-XXXXXX"));
    if (!temporary.open())
        throw Error(QStringLiteral("%1：%2").arg(doing, temporary.errorString()));
    const QString temporaryPath = temporary.fileName();
    // Closes the file but leaves it on disk; SQLite takes an empty file as an empty database.
    temporary.close();

    {
        // The block closes the connection before the file is renamed.
        SqliteDatabase db = sqlite::openExisting(temporaryPath);
        sqlite::runScript(db.get(),
                          QStringLiteral("BEGIN IMMEDIATE;\n") + script + QStringLiteral("\nCOMMIT;"), doing);
    }

    // QFile::rename never replaces an existing file.
    if (!QFile::rename(temporaryPath, target.absoluteFilePath())) {
        if (QFileInfo(path).exists())
            return false;
        throw Error(QStringLiteral("%1：无法把新文件改名为目标文件").arg(doing));
    }
    // The temporary name is gone after the rename, so there is nothing left to remove under it.
    temporary.setAutoRemove(false);
    DurableFiles::syncFolderOf(target.absoluteFilePath());
    return true;
}

} // namespace koravel
