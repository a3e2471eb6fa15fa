// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace koravel {

// A record of collinfo that no catalogue node refers to: what deleting an item or a category
// leaves behind, since it removes only the nodes.
struct OrphanRecord {
    int id = 0;
    // As DeletedItemNames noted it; "未命名" when it was not.
    QString name;
    // "YYYY-MM-DD HH:MM:SS" when the deletion was noted, else empty.
    QString deleted;
    qint64 pictures = 0;
    // The smallest picture ID of the record, 0 when it has none.
    qint64 firstPicture = 0;
};

// Listing and purging the records no catalogue node refers to.
class OrphanRecords {
public:
    // The records of the collection's Database.dat whose IDs are not among `treeIds`, by ID.
    static std::vector<OrphanRecord> list(const QString& databasePath, const std::set<int>& treeIds);

    // Backs the collection up into `safetyFolder`, then removes the records `ids` with their
    // pictures, their pictures' previews, their extended records (documents included) and their
    // noted names, all in one transaction. Every ID
    // must be an orphan both for `treeIds` (the catalogue in memory) and for the collection's
    // tree.xml on disk; otherwise nothing is removed and Error names the ID. Cancelling is
    // possible during the backup and gives nullopt with nothing changed. Gives the safety backup.
    static std::optional<QString> purge(const QString& collectionFolder, const std::set<int>& treeIds,
                                        const std::vector<int>& ids, const QString& safetyFolder,
                                        const Progress& progress = {});
};

} // namespace koravel
