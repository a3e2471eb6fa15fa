// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/cli/CliRun.h"

#include <QProcess>

namespace koravel::test {

// Runs the program named by KORAVEL_CLI to its end, at most about a minute, and gathers its exit
// code and both streams.
Ending runCli(const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(QStringLiteral(KORAVEL_CLI), arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    Ending run;
    // A crashed or killed run gives -1, the code an Ending also carries when the program did not
    // start.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace koravel::test
