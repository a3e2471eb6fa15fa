// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/packaging/Tools.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace koravel::test {

// Blocks until the tool ends. The given environment replaces the inherited one entirely, and a
// tool that cannot be started is reported through the result with the reason as its output.
ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {-1, program + QStringLiteral(": ") + process.errorString()};
    // -1 lifts the default limit of 30 seconds, so a tool that hangs holds up the test. QProcess
    // collects output while it waits, so a tool that writes much does not block on a full pipe.
    process.waitForFinished(-1);
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit)
        return {-1, output + program + QStringLiteral(" crashed")};
    return {process.exitCode(), output};
}

// For example "libc6 (>= 2.34), a | b:any" gives libc6, a and b.
QSet<QString> dependedPackages(const QString& depends) {
    QSet<QString> names;
    static const QRegularExpression separator(QStringLiteral("[,|]"));
    for (const QString& alternative : depends.split(separator, Qt::SkipEmptyParts)) {
        // Trimming comes first: the space after a comma would otherwise make the first section
        // empty. The cut at the bracket handles a version written without a space before it.
        const QString name = alternative.trimmed().section(u' ', 0, 0).section(u'(', 0, 0);
        names.insert(name.section(u':', 0, 0));
    }
    return names;
}

QSet<QString> packagesHolding(const QString& pattern) {
    QSet<QString> names;
    const ToolRun search = runTool(QStringLiteral(KORAVEL_DPKG), {QStringLiteral("--search"), pattern});
    // Each line is "package[:arch][, package...]: path"; diversions have lines of their own.
    for (const QString& line : search.output.split(u'\n', Qt::SkipEmptyParts)) {
        // A diversion line also contains ": ", so it has to be recognised by its start or its
        // words would be taken for a package.
        if (line.startsWith(QStringLiteral("diversion ")) || !line.contains(QStringLiteral(": ")))
            continue;
        // Cutting at a colon followed by a space leaves the architecture's colon alone:
        // "libc6:amd64, libc6:i386: /lib/x" gives libc6 once.
        for (const QString& name : line.section(QStringLiteral(": "), 0, 0).split(QStringLiteral(", ")))
            names.insert(name.section(u':', 0, 0).trimmed());
    }
    return names;
}

QStringList neededLibraries(const QString& elfFile) {
    QStringList sonames;
    const ToolRun headers = runTool(QStringLiteral(KORAVEL_OBJDUMP), {QStringLiteral("-p"), elfFile});
    // The multiline option lets ^ and $ match at each line of the output instead of only at its
    // ends.
    static const QRegularExpression needed(QStringLiteral("^\\s*NEEDED\\s+(\\S+)$"),
                                           QRegularExpression::MultilineOption);
    for (auto match = needed.globalMatch(headers.output); match.hasNext();)
        sonames.append(match.next().captured(1));
    return sonames;
}

bool isElf(const QString& file) {
    QFile elf(file);
    // A file that cannot be opened or is shorter than four bytes counts as not ELF. The literal is
    // split because E is a hex digit and would be read as part of the \x7f escape.
    return elf.open(QIODevice::ReadOnly) && elf.read(4) == QByteArrayLiteral("\x7f"
                                                                             "ELF");
}

} // namespace koravel::test
