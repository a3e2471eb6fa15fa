// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/collection/CollectionLock.h"

#include "tests/support/core/TempFolder.h"
#include "tests/support/core/Unprivileged.h"

#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace koravel {
namespace {

using Outcome = CollectionLock::Outcome;

// A child process that holds the lock of a folder until it is killed.
class OtherHolder {
public:
    // Tests the lock that keeps a collection folder to one holder, both within a process and
    // between two. OtherHolder forks a child that takes the lock and then sleeps; the child sends
    // the outcome through a pipe, so when the constructor returns the parent knows whether the
    // lock is held. Killing the child gives it no chance to clean up, which leaves the stale lock
    // file that the takeover test needs.
    explicit OtherHolder(const QString& folder) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            CollectionLock lock(folder);
            const char taken = lock.take() == Outcome::Taken ? 'y' : 'n';
            // The child leaves with _exit so that it does not run the exit handlers or the
            // remaining tests of the parent.
            if (write(ready[1], &taken, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        // The parent must close its copy of the writing end; otherwise read() would wait forever
        // if the child died without writing.
        close(ready[1]);
        char taken = 0;
        taken_ = read(ready[0], &taken, 1) == 1 && taken == 'y';
        close(ready[0]);
    }

    ~OtherHolder() { kill(); }

    bool holds() const { return taken_; }

    // Ends the holder the hard way: its lock file stays behind.
    void kill() {
        // Covers a failed pipe or fork and a second call, as from the destructor. Passing -1 to
        // ::kill would signal every process it may reach.
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        // Until it is waited for, a killed child remains as a zombie and its process ID still
        // exists, so the lock could seem to have a living owner.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool taken_ = false;
};

TEST(CollectionLock, ASecondHolderIsRefusedUntilTheFirstReleases) {
    test::TempFolder folder;
    // Held by pointer so that the test can destroy the first lock while the second lives on.
    auto first = std::make_unique<CollectionLock>(folder.path());
    ASSERT_EQ(first->take(), Outcome::Taken);
    EXPECT_TRUE(QFile::exists(folder.file(CollectionLock::fileName())));
    CollectionLock second(folder.path());
    EXPECT_EQ(second.take(), Outcome::InUse);
    first.reset();
    EXPECT_FALSE(QFile::exists(folder.file(CollectionLock::fileName())));
    EXPECT_EQ(second.take(), Outcome::Taken);
}

TEST(CollectionLock, ARunningProcessKeepsItsLockAndADeadOnesIsTakenOver) {
    test::TempFolder folder;
    OtherHolder other(folder.path());
    ASSERT_TRUE(other.holds());
    CollectionLock lock(folder.path());
    EXPECT_EQ(lock.take(), Outcome::InUse);
    other.kill();
    ASSERT_TRUE(QFile::exists(folder.file(CollectionLock::fileName()))) << "a killed holder leaves its file";
    EXPECT_EQ(lock.take(), Outcome::Taken);
}

// The first line of the lock file: the process ID of its holder.
QByteArray holderOf(const test::TempFolder& folder) {
    return folder.read(CollectionLock::fileName()).split('\n').value(0);
}

// A holder can die between making the lock file and writing it, or a power cut can leave it
// empty: a lock file that names no running process is taken over, whatever it holds, and then
// names this one; so is one beside the empty guard file of earlier versions.
TEST(CollectionLock, ALockFileOfNoRunningProcessIsTakenOverWhateverItHolds) {
    const struct {
        const char* what;
        QByteArray lock;
        // The guard earlier versions took while they removed a stale lock, left behind.
        bool emptyGuard;
    } cases[] = {
        {"empty", "", false},
        {"cut short", "12", false},
        {"not a lock file", "\x01\x02 nothing of a holder\n", false},
        {"a process that ended", "2147483646\nkoravel\n" + QSysInfo::machineHostName().toUtf8() + '\n',
         false},
        {"empty, beside an empty guard", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        folder.write(CollectionLock::fileName(), c.lock);
        if (c.emptyGuard)
            folder.write(CollectionLock::fileName() + QStringLiteral(".rmlock"), {});
        CollectionLock lock(folder.path());
        EXPECT_EQ(lock.take(), Outcome::Taken);
        EXPECT_EQ(holderOf(folder), QByteArray::number(getpid()));
        EXPECT_FALSE(QFile::exists(folder.file(CollectionLock::fileName() + QStringLiteral(".rmlock"))));
        CollectionLock second(folder.path());
        EXPECT_EQ(second.take(), Outcome::InUse);
    }
}

// The lock file says who holds it in the lines earlier versions read to tell a holder that runs.
TEST(CollectionLock, ATakenLockNamesItsHolderAsEarlierVersionsReadIt) {
    test::TempFolder folder;
    CollectionLock lock(folder.path());
    ASSERT_EQ(lock.take(), Outcome::Taken);
    const QByteArrayList lines = folder.read(CollectionLock::fileName()).split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], QByteArray::number(getpid()));
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], QSysInfo::machineHostName().toUtf8());
    EXPECT_EQ(lines[3], QSysInfo::machineUniqueId());
}

// A process on another machine sharing the folder cannot be looked up: its lock stays.
TEST(CollectionLock, ALockOfAnotherMachineIsLeftAlone) {
    test::TempFolder folder;
    const QByteArray elsewhere = "4242\nkoravel\nanother-machine\n0123456789abcdef0123456789abcdef\nboot\n";
    folder.write(CollectionLock::fileName(), elsewhere);
    CollectionLock lock(folder.path());
    EXPECT_EQ(lock.take(), Outcome::InUse);
    EXPECT_EQ(folder.read(CollectionLock::fileName()), elsewhere);
}

TEST(CollectionLock, AFolderWithoutRoomForTheLockFileIsNotInUse) {
    test::TempFolder folder;
    // Others may read and enter but nobody may write, so no lock file can be made. Root is not
    // bound by these bits, hence the change of user below.
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                         QFile::ExeOther));
    {
        test::Unprivileged asUser;
        CollectionLock lock(folder.path());
        EXPECT_EQ(lock.take(), Outcome::Unavailable);
    }
    // Gives the write permission back so that the folder can be removed.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
} // namespace koravel
