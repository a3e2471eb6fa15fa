// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// orphans FOLDER [--purge] [--json]: lists the records no node of tree.xml refers to (what
// deleting items and categories left in Database.dat); with --purge, backs the collection up
// and removes them with their pictures.
Command orphansCommand(const QString& keyPath);

} // namespace koravel::cli
