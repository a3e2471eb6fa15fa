#pragma once

#include "core/backup/Progress.h"

#include <QString>

#include <optional>

namespace koravel {

// Bringing a collection's database up to this program's version (SchemaSteps) when it opens.
class SchemaUpgrade {
public:
    struct Result {
        // The version found and the version now.
        int from = 0;
        int to = 0;
        // The backup taken before; empty when nothing was due.
        QString backup;
    };

    // Run at open, with the collection lock held and before the program's own connection writes:
    // when the database of `collectionFolder` is older than SchemaSteps::latest, backs the
    // collection up into `backupFolder` (CollectionBackup::toFolder), then takes the steps in
    // one transaction. A database that is up to date, or of a newer program, is left as it is.
    // Gives nullopt when the backup was cancelled through the progress; nothing is changed then,
    // nor when the backup or a step fails, which throws Error.
    static std::optional<Result> atOpen(const QString& collectionFolder, const QString& backupFolder,
                                        const Progress& progress = {});
};

} // namespace koravel
