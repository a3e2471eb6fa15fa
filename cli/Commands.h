// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <vector>

namespace koravel::cli {

// Every command of koravel-cli, in the order its help lists them. A new command is a function
// of its own, like verifyCommand(), and one line here.
std::vector<Command> commands(const QString& keyPath);

} // namespace koravel::cli
