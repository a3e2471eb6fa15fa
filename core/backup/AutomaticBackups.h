// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/backup/BackupRotation.h"
#include "core/backup/CollectionBackup.h"

#include <QString>

#include <optional>
#include <vector>

namespace koravel {

// The automatic backups in one folder (FOLDER/备份 unless the settings name another).
class AutomaticBackups {
public:
    // The folder of a collection's automatic backups when the settings name none.
    static QString defaultFolder(const QString& collectionFolder);

    // The archives of the folder with standard names; other files are not backups of ours and
    // are never touched. An archive is good when it opens and its directory and manifest are
    // those of a backup; reading no more keeps this quick on a folder of large archives.
    static std::vector<BackupRotation::Archive> archivesIn(const QString& folder);

    // When the program closes: makes the day's backup when the collection changed during the
    // run (whatever other backups the day has), then removes the archives the rotation lets go.
    // Gives the backup made, nullopt when none was due or the user cancelled it through
    // `progress`. Throws Error when the backup fails; nothing is removed then.
    static std::optional<BackupResult> onClose(const QString& collectionFolder, const QString& folder,
                                               bool changed, const Progress& progress = {});
};

} // namespace koravel
