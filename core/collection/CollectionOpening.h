// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/backup/RestoreJournal.h"

#include <QString>

#include <optional>

namespace koravel {

// Opening a collection folder for writing, the same for the program and the command-line tool.
// With the collection lock held (CollectionLock), in this order:
//   1. settleRestore(), before anything reads tree.xml or Database.dat: the login reads the
//      password code, and a restore cut short may have moved the database aside;
//   2. the user is admitted (the login, or the tool's password prompt);
//   3. removeLeftovers(), then upgrade(), before the catalogue and the database are used;
// then the catalogue and the database are opened.
class CollectionOpening {
public:
    // Completes or rolls back a restore that was cut short (CollectionRestore), so that the two
    // files are those of one collection; then settles an import cut short between its records
    // and its tree (ImportJournal), so that it is whole or absent. Throws Error.
    static RestoreJournal::Recovery settleRestore(const QString& folder);

    // Removes the temporary files that killed runs left in the collection folder (a save's new
    // tree.xml) and in its backup folders, the usual one and `backupFolder` (a backup's copies and
    // archive), keeping those of runs still at work (ProcessFiles).
    static void removeLeftovers(const QString& folder, const QString& backupFolder);

    struct Upgrade {
        // The version found and the version now.
        int from = 0;
        int to = 0;
        // The backup taken before the steps; empty when none was made.
        QString backup;
        // Why an older database was left as it is, and what the run cannot do with it, for the
        // user to read; empty when nothing stood in the way.
        QString problem;
    };

    // Brings a database older than CollectionSchema::latest up to date: backs the collection up
    // into `backupFolder` (CollectionBackup::toFolder), then takes the steps in one transaction.
    // Left as it is, without a backup: a database that is up to date or of a newer program; one
    // that cannot be written (a read-only file or folder), which is used as it is; and one of a
    // collection whose tree.xml is missing or does not load, which no backup could hold with its
    // catalogue: its upgrade waits for an opening where the catalogue loads. When the backup or a
    // step fails, the database is left as it was and used as it is, and `problem` says so: the
    // owner is never locked out of a collection by its upgrade, which is tried again at the next
    // opening. Gives nullopt when the backup was cancelled through the progress; nothing is
    // changed then. Throws Error when the database cannot be read.
    static std::optional<Upgrade> upgrade(const QString& folder, const QString& backupFolder,
                                          const Progress& progress = {});
};

} // namespace koravel
