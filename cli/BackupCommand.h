// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// backup FOLDER [--to FILE] [--json]: a checked backup of the collection, into FILE or else into
// the collection's backup folder (FOLDER/备份) under the standard name; prints the archive's path.
Command backupCommand(const QString& keyPath);

} // namespace koravel::cli
