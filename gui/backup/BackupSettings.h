// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// Where the program puts backups, as the user's settings keep it.
class BackupSettings {
public:
    // The folder the user last backed up into with "备份…"; empty before the first time.
    static QString chosenFolder();
    static void setChosenFolder(const QString& folder);

    // The folder of the collection's automatic backups (on closing, and before a restore, a purge,
    // a compacting or an import): the one the settings name for that collection, else FOLDER/备份
    // of the collection. Each collection has a folder of its own: the rotation of the automatic
    // backups removes older archives in the folder, and must never remove another collection's.
    static QString automaticFolder(const QString& collectionFolder);
    // An empty folder goes back to the default.
    static void setAutomaticFolder(const QString& collectionFolder, const QString& folder);
};

} // namespace koravel
