// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-cli COMMAND ARGUMENTS [OPTIONS]: the collection's files without the windows. See
// `koravel-cli --help`.

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ExportCommand.h"
#include "core/access/PasswordKey.h"

#include <QGuiApplication>

#include <memory>

int main(int argc, char** argv) {
    QStringList commandLine;
    for (int index = 1; index < argc; ++index)
        commandLine << QString::fromLocal8Bit(argv[index]);
    // Only the printed catalogue needs the fonts of a QGuiApplication. The tool shows no window
    // and runs where there is no display, so it takes the platform that needs none; the other
    // commands go without a platform at all.
    std::unique_ptr<QCoreApplication> app;
    if (koravel::cli::exportDrawsPages(commandLine)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    koravel::cli::SystemConsole console;
    const koravel::cli::ExitCode code = koravel::cli::runCommandLine(
        koravel::cli::commands(koravel::PasswordKey::besideProgramPath()), app->arguments().mid(1), console);
    return static_cast<int>(code);
}
