// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace koravel::cli {

// show FOLDER ID [--json]: one item's whole record, the twelve fields and everything recorded
// beyond them, as lines of text or one JSON document (ItemJson). The name and the path come from
// the catalogue, the first node of that ID in tree order; a record no node refers to is shown
// without them. `keyPath` is the key file password codes are made under.
Command showCommand(const QString& keyPath);

} // namespace koravel::cli
