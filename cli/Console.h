// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace koravel::cli {

// Where a command reads and writes: standard output for its results, standard error for
// messages, and the password asked of the user. All text goes out as UTF-8.
class Console {
public:
    virtual ~Console() = default;

    // A line of results.
    void print(const QString& line);
    // One JSON document, as a line of its own.
    void printJson(const QByteArray& document);
    // A line of explanation: a failure, a refusal, the password prompt's reply.
    void complain(const QString& line);

    // The password the user types after the prompt; nothing when the input has ended.
    virtual std::optional<QString> askPassword(const QString& prompt) = 0;

protected:
    virtual void writeOutput(const QByteArray& bytes) = 0;
    virtual void writeError(const QByteArray& bytes) = 0;
};

// The process's own: standard output, standard error, and a password read from the terminal
// without echo, or else as one line of standard input.
class SystemConsole : public Console {
public:
    std::optional<QString> askPassword(const QString& prompt) override;

protected:
    void writeOutput(const QByteArray& bytes) override;
    void writeError(const QByteArray& bytes) override;
};

} // namespace koravel::cli
