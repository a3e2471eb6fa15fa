// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/backup/ArchiveLimits.h"
#include "core/backup/ArchiveManifest.h"
#include "core/backup/RestoreJournal.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace koravel {

// What a finished restore did.
struct RestoreResult {
    // The manifest of the archive restored.
    ArchiveManifest manifest;
    // The backup of the collection as it was before, in the safety folder; empty when the folder
    // held no collection, or when no backup of it could be made.
    QString safetyBackup;
    // When no backup of the collection before could be made (a damaged database, a file missing,
    // the safety folder full): why, and the paths under which its files were kept instead.
    QString safetyProblem;
    QStringList keptAside;
};

// Restoring a collection folder from a backup archive. The caller holds the collection closed
// (with the collection lock) meanwhile and reloads it afterwards.
class CollectionRestore {
public:
    // Checks the archive as a whole (CheckedArchive) and refuses it with Error, listing its
    // problems or saying why it could not be checked (no room for its files, say), before
    // anything in the folder changes. Then backs up the present collection into `safetyFolder`,
    // and replaces tree.xml and Database.dat together (RestoreJournal), each restored file with
    // the permissions of the one it replaces (its owner's alone where there was none): an
    // interruption leaves the collection before or the one restored, which completeInterrupted()
    // settles. Cancelling (the progress answers false) is possible until the replacing begins and
    // gives nullopt with nothing changed. The folder is made when missing.
    static std::optional<RestoreResult> restore(const QString& archive, const QString& collectionFolder,
                                                const QString& safetyFolder, const Progress& progress = {},
                                                const ArchiveLimits& limits = {});

    // Settles a restore that was interrupted (see RestoreJournal). The program and the
    // command-line tool call it before they open a collection folder.
    static RestoreJournal::Recovery completeInterrupted(const QString& collectionFolder);
};

} // namespace koravel
