// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/ChildRun.h"

#include "bench/Harness.h"

#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace koravel::bench {

// Forks, starts this same executable with the given arguments and collects what it prints through
// a pipe until it exits. The clock covers everything from the fork to the end of the wait.
ChildOutcome runChild(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    std::vector<std::string> copies = arguments;
    // execv wants writable character pointers; copies must stay unchanged from here on, as argv
    // points into its strings.
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    ChildOutcome outcome;
    pid_t child = -1;
    int status = 0;
    outcome.wallSeconds = secondsOf([&] {
        child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            execv("/proc/self/exe", argv.data());
            // Reached only when execv fails; _exit avoids running the parent's exit handlers in
            // the forked copy.
            _exit(127);
        }
        // While the parent holds a write end, read would never report the end of the output.
        close(pipeEnds[1]);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            outcome.output.append(buffer, static_cast<std::size_t>(got));
        close(pipeEnds[0]);
        // Waiting comes after the reading, as a child blocked on a full pipe could not exit.
        waitpid(child, &status, 0);
    });
    // A failed fork can leave status at 0, which looks like a successful exit, so child is tested
    // too.
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("child run failed: " + arguments.front());
    return outcome;
}

} // namespace koravel::bench
