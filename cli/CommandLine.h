// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/ExitCode.h"

#include <QStringList>

#include <vector>

namespace koravel::cli {

// Reads the command line, koravel-cli COMMAND [ARGUMENTS] [OPTIONS] without the program's own
// name, and runs the command of the table it names. "--help" alone, or no command, shows the
// table; COMMAND --help shows that command. An exception from the command is told on standard
// error: a Refusal with its exit code, a failure (Error) with Failed.
ExitCode runCommandLine(const std::vector<Command>& table, const QStringList& commandLine, Console& console);

} // namespace koravel::cli
