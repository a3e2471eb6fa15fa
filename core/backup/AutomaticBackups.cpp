// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/AutomaticBackups.h"

#include "core/Error.h"
#include "core/backup/CheckedArchive.h"
#include "core/files/DurableFiles.h"

#include <QDir>

namespace koravel {

// Runs the automatic backup of a closing collection: it lists the folder's archives, lets
// BackupRotation decide whether one is due, makes it and clears out old ones. The folder itself is
// the only record of earlier backups, so each decision starts from a fresh listing.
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
        bool good = true;
        try {
            CheckedArchive::readManifest(dir.filePath(name));
        } catch (const Error&) {
            // An unreadable archive stays in the list, marked, so that the rotation can still
            // count and remove it.
            good = false;
        }
        archives.push_back({name, *stamp, good});
    }
    return archives;
}

std::optional<BackupResult> AutomaticBackups::onClose(const QString& collectionFolder, const QString& folder,
                                                      bool changed, const QDateTime& now,
                                                      const Progress& progress) {
    if (!BackupRotation::isDue(archivesIn(folder), now, changed))
        return std::nullopt;
    std::optional<BackupResult> made = CollectionBackup::toFolder(collectionFolder, folder, progress);
    // Listed again so that the new archive counts among those kept. This must follow the backup:
    // an exception from it skips the removal.
    for (const QString& name : BackupRotation::toRemove(archivesIn(folder)))
        DurableFiles::remove(QDir(folder).filePath(name));
    return made;
}

} // namespace koravel
