// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// compact FOLDER [--json]: backs the collection up into its backup folder, then gives the free
// pages of Database.dat back to the disk (VACUUM) and tells its size before and after.
Command compactCommand(const QString& keyPath);

} // namespace koravel::cli
