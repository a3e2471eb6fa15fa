// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Commands.h"

#include "cli/ExportCommand.h"
#include "cli/ImportCommand.h"
#include "cli/SearchCommand.h"
#include "cli/SummaryCommand.h"
#include "cli/VerifyCommand.h"

namespace koravel::cli {

std::vector<Command> commands(const QString& keyPath) {
    return {
        verifyCommand(keyPath),
        exportCommand(keyPath),
        importCommand(keyPath),
        summaryCommand(keyPath),
        searchCommand(keyPath),
    };
}

} // namespace koravel::cli
