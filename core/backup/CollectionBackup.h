// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/backup/ArchiveLimits.h"

#include <QString>

#include <optional>

namespace koravel {

// What a finished backup is.
struct BackupResult {
    // The archive's absolute path.
    QString archive;
    qint64 items = 0;
    qint64 pictures = 0;
    // The archive's size.
    qint64 bytes = 0;
};

// How a backup is made.
struct BackupOptions {
    // The day's backup the program makes on closing, so marked in its manifest: the rotation of
    // the automatic backups tells it from every other backup by that mark.
    bool daily = false;
    // For the check of the new archive, and the room it demands.
    ArchiveLimits limits;
};

// Checked backups of a collection folder (tree.xml and Database.dat) into one ZIP archive of
// tree.xml, Database.dat and manifest.json.
//
// tree.xml is taken first, as last saved (a save replaces the file whole, never writes into it),
// then the database with SQLite's online backup API, which copies one consistent state of it even
// while another program writes it. A program adds an item's record before it saves the tree that
// names it, so the backup holds the records of every item of its tree; a backup needs no lock and
// may run beside the program that has the collection open. The archive is written under a
// temporary name beside its target, then checked as a restore would check it (see CheckedArchive),
// synced, and only then given its name; it is readable by its owner only, as the collection's own
// files are. A backup that fails anywhere is removed and throws Error; it never takes the place of
// another file. A backup is refused before it begins when the target's disk has not the room for
// the archive, the copy of the database made for it, and the files its check extracts. A
// cancelled one (the progress answered false) is removed too and gives nullopt.
class CollectionBackup {
public:
    // Into `folder` (made when missing) under the standard name (ArchiveNames), never replacing
    // an archive there.
    static std::optional<BackupResult> toFolder(const QString& collectionFolder, const QString& folder,
                                                const Progress& progress = {},
                                                const BackupOptions& options = {});

    // Into the file `archive`, replacing it once the new backup has passed its check.
    static std::optional<BackupResult> toFile(const QString& collectionFolder, const QString& archive,
                                              const Progress& progress = {},
                                              const BackupOptions& options = {});
};

} // namespace koravel
