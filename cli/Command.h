// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Console.h"
#include "cli/ExitCode.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace koravel {
class CollectionLock;
}

namespace koravel::cli {

class Invocation;

// One command of koravel-cli, as its table lists it and its help shows it.
struct Command {
    QString name;
    // What follows the name: its arguments in capitals, its options in brackets.
    QString usage;
    QString chineseHelp;
    QString englishHelp;
    // The number of arguments it takes, before or among its options.
    int arguments;
    // The options it takes besides --help, each with its leading "--".
    QStringList options;
    std::function<ExitCode(Invocation&)> run;
    // The options that take the next word of the command line as their value ("--csv FILE").
    QStringList valueOptions = {};
    // Whether it takes more arguments than `arguments` (search words).
    bool moreArguments = false;
    // The value options that may be given more than once ("--map A=B --map C=D").
    QStringList repeatableOptions = {};
};

// A command ends early with its exit code and a message for standard error.
class Refusal : public std::runtime_error {
public:
    Refusal(ExitCode code, const QString& message)
        : std::runtime_error(message.toStdString()), code_(code), message_(message) {}
    ExitCode code() const { return code_; }
    const QString& message() const { return message_; }

private:
    ExitCode code_;
    QString message_;
};

// One run of a command: its arguments and options as given, and what every command may need of
// the collection it works on.
class Invocation {
public:
    Invocation(Console& console, QStringList arguments, QStringList options,
               QHash<QString, QStringList> values = {})
        : console_(console), arguments_(std::move(arguments)), options_(std::move(options)),
          values_(std::move(values)) {}

    Console& console() const { return console_; }
    const QStringList& arguments() const { return arguments_; }
    bool hasOption(const QString& option) const { return options_.contains(option); }
    // The value given to an option that takes one; nullopt when the option was not given.
    std::optional<QString> value(const QString& option) const {
        return values_.contains(option) ? std::optional<QString>(values_.value(option).first())
                                        : std::nullopt;
    }
    // Every value given to a repeatable option, in the order given.
    QStringList values(const QString& option) const { return values_.value(option); }

    // For a command that reads records: when the collection's database keeps an access password,
    // asks for it and throws Refusal(AccessRefused) unless it is given. `keyPath` is the key file
    // the password codes are made under.
    void admit(const QString& databasePath, const QString& keyPath) const;

    // For a command that only reads the collection in `folder`, first thing: a restore left
    // half-done there is finished or undone under the collection lock, as a writing start would,
    // so that the command never reads the files of two collections. While the program holds the
    // lock the command waits a moment for the program to finish it, then throws Refusal (InUse);
    // in a folder that cannot be written it throws Refusal (Failed). Reading commands take the
    // lock for that only, and run beside an open program otherwise.
    void readyToRead(const QString& folder) const;

    // For a command that writes the collection in `folder`: its lock, held while the returned
    // object lives. Throws Refusal(InUse) while another program holds it. In a folder where no
    // lock file can be made nothing can be written either, and the command goes on to find so.
    std::unique_ptr<CollectionLock> lockForWriting(const QString& folder) const;

    // Everything a writing command does before it touches the collection in `folder`, as the
    // program does at its start: the lock (lockForWriting), a restore cut short finished or
    // undone, the password (admit), what killed runs left removed, and an older database backed
    // up and brought up to date; when its upgrade fails it is used as it is, after a word on
    // standard error. The lock is held while the returned object lives. Throws Refusal, or Error
    // when the collection cannot be made ready (nothing is changed then).
    std::unique_ptr<CollectionLock> openForWriting(const QString& folder, const QString& keyPath) const;

private:
    Console& console_;
    QStringList arguments_;
    QStringList options_;
    QHash<QString, QStringList> values_;
};

} // namespace koravel::cli
