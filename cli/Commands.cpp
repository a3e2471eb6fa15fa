// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Commands.h"

#include "cli/ShowCommand.h"
#include "cli/VerifyCommand.h"

namespace koravel::cli {

std::vector<Command> commands(const QString& keyPath) {
    return {
        verifyCommand(keyPath),
        showCommand(keyPath),
    };
}

} // namespace koravel::cli
