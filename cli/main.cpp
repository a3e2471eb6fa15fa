// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-cli COMMAND ARGUMENTS [OPTIONS]: the collection's files without the windows. See
// `koravel-cli --help`.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "core/access/PasswordKey.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    koravel::cli::SystemConsole console;
    const koravel::cli::ExitCode code = koravel::cli::runCommandLine(
        koravel::cli::commands(koravel::PasswordKey::besideProgramPath()), app.arguments().mid(1), console);
    return static_cast<int>(code);
}
