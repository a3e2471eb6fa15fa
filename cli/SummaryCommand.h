// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// summary FOLDER [--category PATH] [--json]: the totals of a category's subtree (the root's by
// default) and their breakdown by era, material and condition. `keyPath` is the key file
// password codes are made under.
Command summaryCommand(const QString& keyPath);

} // namespace koravel::cli
