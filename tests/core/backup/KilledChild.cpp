// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/KilledChild.h"

#include <QByteArrayList>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace koravel::test {
namespace {

// Runs a program as a child process and reports how it ended, either killing it after a delay or
// leaving it to finish, and draws random delays for such kills. Both entry points go through
// start(), which returns once the child has written its byte or its end of the pipe is closed, and
// then hand the pid to ended(), which waits for the child and reads its status. KillDelays is
// separate: the caller takes a delay from next() and reports back through outcome().
struct Started {
    pid_t pid = -1;
    bool ready = false;
};

Started start(const char* program, const QStringList& arguments) {
    QByteArrayList encoded;
    for (const QString& argument : arguments)
        encoded << argument.toLocal8Bit();
    std::vector<char*> argv{const_cast<char*>(program)};
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        // With a standard stream closed the pipe may already be descriptor 3; it must then lose
        // its close-on-exec flag, which dup2 onto itself would keep.
        if (ready[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(ready[1], 3);
        execv(program, argv.data());
        _exit(127);
    }
    // The parent must drop its own write end, or the read below would never see end of file when
    // the child exits without writing.
    close(ready[1]);
    char byte = 0;
    const bool started = child > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return {child, started};
}

ChildEnd ended(pid_t child, bool started) {
    ChildEnd end;
    end.started = started;
    int status = 0;
    if (child <= 0 || waitpid(child, &status, 0) != child)
        return end;
    end.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    end.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return end;
}

} // namespace

ChildEnd killAfter(const char* program, const QStringList& arguments, std::chrono::nanoseconds delay) {
    const Started child = start(program, arguments);
    if (child.ready)
        std::this_thread::sleep_for(delay);
    // A failed fork leaves -1 here, and kill() with -1 would signal every process it may. A child
    // that has already ended stays a zombie until ended() waits for it, so its pid cannot have
    // passed to another process.
    if (child.pid > 0)
        kill(child.pid, SIGKILL);
    return ended(child.pid, child.ready);
}

ChildEnd waitFor(const char* program, const QStringList& arguments) {
    const Started child = start(program, arguments);
    return ended(child.pid, child.ready);
}

KillDelays::KillDelays(unsigned seed, std::chrono::nanoseconds taskTime)
    : random_(seed), range_(3 * taskTime) {}

std::chrono::nanoseconds KillDelays::next() {
    return std::chrono::nanoseconds(
        std::uniform_int_distribution<std::chrono::nanoseconds::rep>(0, range_.count())(random_));
}

void KillDelays::outcome(bool finished) {
    unfinishedInARow_ = finished ? 0 : unfinishedInARow_ + 1;
    // With a task of 2 s the range starts at 6 s; fifteen unfinished kills in a row make it 12 s,
    // and the count starts again.
    if (unfinishedInARow_ == widenAfter) {
        range_ *= 2;
        unfinishedInARow_ = 0;
    }
}

} // namespace koravel::test
