// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// search FOLDER WORDS… [--category PATH] [--json]: the item nodes that the program's search finds
// for the words (the same syntax), in tree order, over the whole collection or one category's
// subtree. `keyPath` is the key file password codes are made under.
Command searchCommand(const QString& keyPath);

} // namespace koravel::cli
