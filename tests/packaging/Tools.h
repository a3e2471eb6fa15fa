// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcessEnvironment>
#include <QSet>
#include <QString>
#include <QStringList>

namespace koravel::test {

// How a tool ended: its exit code (-1 when it could not be started or crashed) and what it wrote
// to standard output and standard error, in order.
struct ToolRun {
    int exitCode = -1;
    QString output;
};

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The names of the packages a Depends field asks for, alternatives included, without versions.
QSet<QString> dependedPackages(const QString& depends);

// The installed packages holding a file whose path matches the dpkg pattern.
QSet<QString> packagesHolding(const QString& pattern);

// The sonames an ELF file names as NEEDED.
QStringList neededLibraries(const QString& elfFile);

bool isElf(const QString& file);

} // namespace koravel::test
