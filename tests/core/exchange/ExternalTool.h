// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace koravel::test {

// What a program of the system printed, run to its end.
struct ToolRun {
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs `program` with `arguments`, waiting up to `seconds`. A program that is not installed, or
// does not end in time, fails the calling test through exitCode -1 and a message in errors.
ToolRun runTool(const QString& program, const QStringList& arguments, int seconds = 120,
                const QString& workingFolder = {});

// When the environment names a folder in KORAVEL_EXCHANGE_SAMPLES, a copy of the file there, to
// look at by eye.
void keepSample(const QString& file, const QString& name);

} // namespace koravel::test
