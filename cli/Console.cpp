// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Console.h"

#include <cstdio>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace koravel::cli {
namespace {

// Turns the terminal's echo off while it lives, when standard input is a terminal.
class EchoOff {
public:
    // For a pipe or a file isatty() gives 0 and tcgetattr() is not called. saved_ is declared
    // before terminal_, so it is zeroed first and filled second; with the members the other way
    // round, its initializer would wipe the settings just read.
    EchoOff() : terminal_(isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved_) == 0) {
        if (!terminal_)
            return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH drops input that was typed but not yet read, so keys pressed before the prompt
        // do not end up in the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (terminal_)
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    // A copy would restore the terminal a second time, perhaps while the password is still being
    // typed.
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    bool terminal() const { return terminal_; }

private:
    termios saved_{};
    bool terminal_;
};

} // namespace

void Console::print(const QString& line) {
    writeOutput(line.toUtf8() + '\n');
}

void Console::printJson(const QByteArray& document) {
    writeOutput(document + '\n');
}

void Console::complain(const QString& line) {
    writeError(line.toUtf8() + '\n');
}

std::optional<QString> SystemConsole::askPassword(const QString& prompt) {
    writeError(prompt.toUtf8());
    std::string line;
    // Stays true only when the first read already gives EOF. An empty line is an empty password,
    // not a missing one, and a last line without a newline still counts.
    bool ended = true;
    {
        const EchoOff echoOff;
        for (int c = std::getchar(); c != EOF; c = std::getchar()) {
            ended = false;
            if (c == '\n')
                break;
            line.push_back(static_cast<char>(c));
        }
        // The Enter the user typed was not echoed either.
        if (echoOff.terminal())
            writeError("\n");
    }
    if (ended)
        return std::nullopt;
    // A piped line "abc\r\n" gives "abc"; just one trailing CR is dropped.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

void SystemConsole::writeOutput(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

void SystemConsole::writeError(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace koravel::cli
