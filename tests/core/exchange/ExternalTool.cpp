// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExternalTool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace koravel::test {

// Runs programs of the system for the exchange tests, reporting a missing or slow program in the
// result instead of throwing, and keeps copies of files on request.
ToolRun runTool(const QString& program, const QStringList& arguments, int seconds,
                const QString& workingFolder) {
    ToolRun run;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        run.errors = program.toUtf8() + " is not installed (scripts/install-deps installs it)";
        return run;
    }
    QProcess process;
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    if (!process.waitForFinished(seconds * 1000)) {
        process.kill();
        // Waiting again lets the killed process end before its error output is read and the
        // QProcess is destroyed.
        process.waitForFinished();
        run.errors = program.toUtf8() + " did not finish in time: " + process.readAllStandardError();
        return run;
    }
    // After a crash exitCode() has no meaning, so -1 stands for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

void keepSample(const QString& file, const QString& name) {
    const QString folder = qEnvironmentVariable("KORAVEL_EXCHANGE_SAMPLES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(name);
    // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
    QFile::remove(target);
    QFile::copy(file, target);
}

} // namespace koravel::test
