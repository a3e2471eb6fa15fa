// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/DeletionNote.h"

#include "core/Error.h"
#include "core/backup/CatalogueItems.h"
#include "core/backup/DeletedItemNames.h"

namespace koravel {

void noteDeletedItems(const QString& databasePath, const XmlNode& element) {
    const std::vector<DeletedItemNames::Deleted> items = CatalogueItems::named(element);
    if (items.empty())
        return;
    try {
        DeletedItemNames::note(databasePath, items);
    } catch (const Error&) {
        // See above: only the names are lost, never a record.
    }
}

} // namespace koravel
