// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace koravel::test {

// How koravel-cli ended, as a user sees it in the shell.
struct Ending {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the built program with the arguments and, when given, `input` as its standard input,
// which is then closed.
Ending runCli(const QStringList& arguments, const QByteArray& input = {});

} // namespace koravel::test
