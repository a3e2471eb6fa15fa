// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"

#include <QString>

#include <optional>

namespace koravel {

// Compacting Database.dat: deleted records and pictures leave free pages that only VACUUM gives
// back to the disk.
class Compaction {
public:
    // The program offers compacting by itself above this fraction of free pages.
    static constexpr double offerAbove = 0.25;

    struct Result {
        qint64 before = 0;
        qint64 after = 0;
        QString safetyBackup;
    };

    // freelist_count / page_count of the database file; 0 for an empty one. Throws Error.
    static double freePageFraction(const QString& databasePath);

    static bool isWorthOffering(double freePageFraction) { return freePageFraction > offerAbove; }

    // Backs the collection up into `safetyFolder` (CollectionBackup::toFolder), then runs VACUUM
    // on its Database.dat and gives its size before and after. Cancelling is possible during the
    // backup and gives nullopt with nothing changed. Throws Error; the database stays as it was
    // when VACUUM fails.
    static std::optional<Result> compact(const QString& collectionFolder, const QString& safetyFolder,
                                         const Progress& progress = {});
};

} // namespace koravel
