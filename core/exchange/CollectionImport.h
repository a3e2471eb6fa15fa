// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/exchange/ImportPlacement.h"
#include "core/exchange/ImportPlan.h"
#include "core/xml/XmlDocument.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace koravel {

// What an import did.
struct ImportResult {
    int imported = 0;
    std::vector<ImportRejection> rejected;
    // The IDs of the new records, in the order of the file.
    std::vector<int> ids;
};

// Applies an import plan to a collection: every good row becomes a record of Database.dat and
// an item appended to the category its path leads to from the chosen one, read as `reading` says
// (ImportPlacement; categories made, appended, where missing). The caller takes a backup first
// (CollectionBackup).
//
// The records go in with one transaction, which is committed before the one save of the tree:
// the records are noted in the import journal meanwhile (ImportJournal), so that a kill between
// the two is settled at the next opening, and the import is either whole or absent. When the
// save fails, the items and categories added are taken out of the tree again and the committed
// records removed, and the error is thrown: both files are then as they were. A cancel (the
// progress answering false while the records go in) rolls the transaction back and gives
// nullopt, with nothing changed.
class CollectionImport {
public:
    // `category` is the chosen category's element; `saveTree` writes the whole catalogue once
    // and throws Error on failure. Throws Error.
    static std::optional<ImportResult> apply(const ImportPlan& plan, XmlNode category, PathReading reading,
                                             const QString& databasePath,
                                             const std::function<void()>& saveTree,
                                             const Progress& progress = {});
};

} // namespace koravel
