// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// restore ARCHIVE FOLDER: checks the archive, backs the collection in FOLDER up into its backup
// folder, then replaces tree.xml and Database.dat with the archive's. FOLDER may hold no
// collection yet.
Command restoreCommand(const QString& keyPath);

} // namespace koravel::cli
