// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RecordTables.h"

#include "core/backup/DatabaseFiles.h"

namespace koravel {

bool RecordTables::present(sqlite3* db) {
    // The tables come and go together, in one transaction.
    return DatabaseFiles::hasTable(db, QStringLiteral("mark"));
}

} // namespace koravel
