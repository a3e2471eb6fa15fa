// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/collection/CollectionOpening.h"

#include "core/Error.h"
#include "core/backup/ArchiveMembers.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/CatalogueItems.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "core/database/DatabaseConnection.h"
#include "core/exchange/ImportJournal.h"
#include "core/files/ProcessFiles.h"
#include "core/store/CollectionSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace koravel {

namespace {

// Whether a backup can hold the collection with its catalogue.
bool catalogued(const QString& tree) {
    if (!QFileInfo(tree).isFile())
        return false;
    try {
        CatalogueItems::idsOfFile(tree);
        return true;
    } catch (const Error&) {
        // The main window reports it when it opens the catalogue.
        return false;
    }
}

// What a run on a database of `version` goes without, after why it was not brought up to date.
QString leftAsItIs(const QString& why, int version) {
    QStringList missing;
    if (version < CollectionSchema::recordTables)
        missing << QStringLiteral("记录款识、尺寸、来源、估价、品相、存放位置和文件");
    if (version < CollectionSchema::pictureTurns)
        missing << QStringLiteral("保存图片的转向");
    QString text = why + QStringLiteral("\n\n这次按原样使用数据库，下次打开收藏时再升级。");
    if (!missing.isEmpty())
        text += QStringLiteral("在这之前不能") + missing.join(QStringLiteral("，也不能")) + u'。';
    if (version < CollectionSchema::scanIndexes)
        text += QStringLiteral("大照片显示得慢一些。");
    return text;
}

} // namespace

RestoreJournal::Recovery CollectionOpening::settleRestore(const QString& folder) {
    const RestoreJournal::Recovery recovery = CollectionRestore::completeInterrupted(folder);
    ImportJournal::settle(folder);
    return recovery;
}

void CollectionOpening::removeLeftovers(const QString& folder, const QString& backupFolder) {
    ProcessFiles::removeOfEndedRuns(folder);
    // The settings may have named another backup folder since backups were made in the usual one.
    ProcessFiles::removeOfEndedRuns(AutomaticBackups::defaultFolder(folder));
    ProcessFiles::removeOfEndedRuns(backupFolder);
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
    if (found >= CollectionSchema::latest || !writable ||
        !catalogued(collection.filePath(ArchiveMembers::tree())))
        return Upgrade{found, found, QString(), QString()};

    std::optional<BackupResult> backup;
    try {
        backup = CollectionBackup::toFolder(folder, backupFolder, progressStage(progress, 0.0, 0.9));
    } catch (const Error& error) {
        return Upgrade{
            found, found, QString(),
            leftAsItIs(QStringLiteral("收藏数据库要先备份再升级，可是备份没有做成：") + error.message(),
                       found)};
    }
    if (!backup)
        return std::nullopt;
    try {
        const int from = CollectionSchema::upgrade(connection);
        if (progress)
            progress(1.0);
        return Upgrade{from, std::max(from, CollectionSchema::latest), backup->archive, QString()};
    } catch (const Error& error) {
        return Upgrade{found, found, backup->archive, leftAsItIs(error.message(), found)};
    }
}

} // namespace koravel
