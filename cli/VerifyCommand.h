// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// verify FOLDER|ARCHIVE [--json]: checks a collection folder (the database passes its integrity
// check, tree.xml parses, every item of the tree has its record) or a backup archive, and lists
// what is wrong. `keyPath` is the key file password codes are made under: a folder whose
// collection keeps an access password is checked only once it is given.
Command verifyCommand(const QString& keyPath);

} // namespace koravel::cli
