// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/AutomaticBackups.h"

#include "core/Error.h"
#include "core/backup/CheckedArchive.h"
#include "core/files/DurableFiles.h"

#include <QDir>

namespace koravel {

// Gives the default folder, lists the archives of a folder and, on close, makes the day's backup
// before pruning. The listing is taken after the backup, so the new archive counts in what the
// rotation removes.
QString AutomaticBackups::defaultFolder(const QString& collectionFolder) {
    return QDir(collectionFolder).filePath(QStringLiteral("备份"));
}

std::vector<BackupRotation::Archive> AutomaticBackups::archivesIn(const QString& folder) {
    std::vector<BackupRotation::Archive> archives;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        const std::optional<ArchiveNames::Stamp> stamp = ArchiveNames::stampOf(name);
        if (!stamp)
            continue;
        BackupRotation::Archive archive{name, *stamp};
        try {
            archive.daily = CheckedArchive::readManifest(dir.filePath(name)).daily;
        } catch (const Error&) {
            // An archive whose manifest cannot be read stays in the list with `daily` false: the
            // rotation counts it among the other archives, and never spares it as the newest good
            // one.
            archive.good = false;
        }
        archives.push_back(archive);
    }
    return archives;
}

std::optional<BackupResult> AutomaticBackups::onClose(const QString& collectionFolder, const QString& folder,
                                                      bool changed, const Progress& progress) {
    if (!changed)
        return std::nullopt;
    BackupOptions daily;
    daily.daily = true;
    std::optional<BackupResult> made = CollectionBackup::toFolder(collectionFolder, folder, progress, daily);
    // An Error from toFolder skips this loop; a cancelled backup does not, and the older archives
    // are still pruned.
    for (const QString& name : BackupRotation::toRemove(archivesIn(folder)))
        DurableFiles::remove(QDir(folder).filePath(name));
    return made;
}

} // namespace koravel
