// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Commands.h"

#include "cli/BackupCommand.h"
#include "cli/CompactCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/OrphansCommand.h"
#include "cli/RestoreCommand.h"
#include "cli/SearchCommand.h"
#include "cli/ShowCommand.h"
#include "cli/SummaryCommand.h"
#include "cli/VerifyCommand.h"

namespace koravel::cli {

// Builds the table afresh on each call, with one builder function per command and the same key
// path for each. compactCommand(), for one, copies that path into its handler, so the table does
// not depend on the caller's string afterwards.
std::vector<Command> commands(const QString& keyPath) {
    return {
        backupCommand(keyPath),  verifyCommand(keyPath), restoreCommand(keyPath), compactCommand(keyPath),
        orphansCommand(keyPath), exportCommand(keyPath), importCommand(keyPath),  summaryCommand(keyPath),
        searchCommand(keyPath),  showCommand(keyPath),
    };
}

} // namespace koravel::cli
