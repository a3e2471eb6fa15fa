// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandLine.h"

#include "core/Error.h"

#include <algorithm>

namespace koravel::cli {
namespace {

// Turns the words of a command line into one call of a command's run function and its outcome into
// an exit code. The words are sorted into arguments, plain options and options with values as the
// command's table entry allows, and the command starts only when all of them fit. Help goes out
// through print, while usage errors and failures go through complain, so they don't mix with
// results.
const QString program = QStringLiteral("koravel-cli");
const QString help = QStringLiteral("--help");

// For backup this gives "koravel-cli backup FOLDER [--to FILE] [--json]".
QString usageLine(const Command& command) {
    return QStringLiteral("%1 %2 %3").arg(program, command.name, command.usage);
}

void showTable(const std::vector<Command>& table, Console& console) {
    console.print(QStringLiteral("用法 / usage: %1 COMMAND ARGUMENTS [OPTIONS]").arg(program));
    console.print(QString());
    for (const Command& command : table) {
        console.print(QStringLiteral("  ") + usageLine(command));
        console.print(QStringLiteral("      ") + command.chineseHelp);
        console.print(QStringLiteral("      ") + command.englishHelp);
    }
    console.print(QString());
    console.print(QStringLiteral("%1 COMMAND --help: 命令的说明 / the command's help").arg(program));
    // The numbers are written out by hand in both languages, so a change to ExitCode has to be
    // repeated here.
    console.print(QStringLiteral("退出码：0 完成，1 失败，2 用法错误，3 收藏正被另一程序打开，4 拒绝访问"));
    console.print(
        QStringLiteral("Exit codes: 0 done, 1 failed, 2 usage, 3 collection in use, 4 access refused"));
}

void showCommand(const Command& command, Console& console) {
    console.print(QStringLiteral("用法 / usage: ") + usageLine(command));
    console.print(command.chineseHelp);
    console.print(command.englishHelp);
}

ExitCode usageError(const QString& problem, const QString& usage, Console& console) {
    console.complain(problem);
    console.complain(QStringLiteral("用法 / usage: ") + usage);
    return ExitCode::Usage;
}

} // namespace

ExitCode runCommandLine(const std::vector<Command>& table, const QStringList& commandLine, Console& console) {
    // Both cases show the same table, but only an explicit --help counts as success; a missing
    // command is a usage error.
    if (commandLine.isEmpty() || commandLine == QStringList{help}) {
        showTable(table, console);
        return commandLine.isEmpty() ? ExitCode::Usage : ExitCode::Done;
    }
    const QString& name = commandLine.first();
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&name](const Command& command) { return command.name == name; });
    if (found == table.end())
        return usageError(QStringLiteral("没有这个命令 / no such command: ") + name,
                          QStringLiteral("%1 --help").arg(program), console);
    const Command& command = *found;

    QStringList arguments;
    QStringList options;
    QHash<QString, QStringList> values;
    const QStringList words = commandLine.mid(1);
    for (qsizetype at = 0; at < words.size(); ++at) {
        const QString& word = words[at];
        // Help wins over the argument count, so "backup --help" works without a folder. An unknown
        // option earlier in the line is still reported first.
        if (word == help) {
            showCommand(command, console);
            return ExitCode::Done;
        }
        // Only a leading "--" marks an option; a word such as "-x" is taken as an argument.
        if (!word.startsWith(QStringLiteral("--"))) {
            arguments << word;
        } else if (command.options.contains(word)) {
            options << word;
        } else if (command.valueOptions.contains(word)) {
            // Refuses a value option that ends the line, and a second use of one not listed as
            // repeatable: "--to A --to B" fails for backup.
            if (at + 1 == words.size() ||
                (values.contains(word) && !command.repeatableOptions.contains(word)))
                return usageError(QStringLiteral("选项需要一个值 / the option takes one value: ") + word,
                                  usageLine(command), console);
            // Advances past the value so that the loop doesn't read it again. The value is taken
            // as it stands: in "--to --json" the file is named "--json".
            values[word] << words[++at];
        } else {
            return usageError(QStringLiteral("这个命令没有选项 / no such option: ") + word,
                              usageLine(command), console);
        }
    }
    // The declared number is a minimum when moreArguments is set and an exact count otherwise.
    if (arguments.size() < command.arguments ||
        (arguments.size() > command.arguments && !command.moreArguments))
        return usageError(QStringLiteral("参数个数不对 / wrong number of arguments"), usageLine(command),
                          console);

    Invocation invocation(console, arguments, options, values);
    try {
        return command.run(invocation);
    } catch (const Refusal& refusal) {
        // The three-argument form of arg() fills all places in one pass, so a "%1" inside a
        // message or path stays as it is.
        console.complain(QStringLiteral("%1 %2: %3").arg(program, command.name, refusal.message()));
        return refusal.code();
    } catch (const Error& error) {
        console.complain(QStringLiteral("%1 %2: %3").arg(program, command.name, error.message()));
        return ExitCode::Failed;
    }
}

} // namespace koravel::cli
