// SPDX-License-Identifier: GPL-3.0-or-later

// What killed backups and saves leave behind is removed at the next opening of the collection;
// what a run still at work has made stays, so that a backup beside the program goes through.

#include "core/backup/ArchiveNames.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/CollectionBackup.h"
#include "core/collection/CollectionOpening.h"
#include "core/files/ProcessFiles.h"
#include "core/files/RunFile.h"
#include "tests/core/backup/KilledChild.h"
#include "tests/core/backup/SampleCollection.h"
#include "tests/support/core/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace koravel {
namespace {

// A child process holding the temporary files of a backup and of a save, as such a run has them
// while it works, until it is killed.
class RunAtWork {
public:
    RunAtWork(const QString& collection, const QString& backups) {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            QTemporaryFile archive(ProcessFiles::fileTemplate(backups, QStringLiteral(".part")));
            QTemporaryDir check(ProcessFiles::folderTemplate(backups, QStringLiteral("check")));
            const RunFile save(collection, QStringLiteral(".tree.xml"), 0600);
            // A QTemporaryFile may be made without a name until it is asked for one, as a backup does.
            const char made = archive.open() && !archive.fileName().isEmpty() && check.isValid() ? 'y' : 'n';
            if (write(ready[1], &made, 1) != 1)
                _exit(1);
            for (;;)
                pause();
        }
        close(ready[1]);
        name_ = QString::number(pid_);
        char made = 0;
        made_ = read(ready[0], &made, 1) == 1 && made == 'y';
        close(ready[0]);
    }
    ~RunAtWork() { kill(); }
    RunAtWork(const RunAtWork&) = delete;
    RunAtWork& operator=(const RunAtWork&) = delete;

    bool made() const { return made_; }
    const QString& pid() const { return name_; }

    // A kill leaves the files behind.
    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    QString name_;
    bool made_ = false;
};

QStringList temporaryEntries(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".Koravel-*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

QStringList ofRun(const QStringList& entries, const QString& pid) {
    QStringList found;
    for (const QString& name : entries) {
        if (name.contains(u'.' + pid + u'-'))
            found << name;
    }
    return found;
}

class Leftovers : public testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(collection);
        test::makeCollection(collection);
        QDir().mkpath(backups);
    }

    test::TempFolder root;
    QString collection = root.file(QStringLiteral("collection"));
    QString backups = AutomaticBackups::defaultFolder(collection);
};

TEST_F(Leftovers, OfEndedRunsAreRemovedAndThoseOfRunsAtWorkKept) {
    RunAtWork ended(collection, backups);
    ASSERT_TRUE(ended.made());
    ended.kill();
    RunAtWork working(collection, backups);
    ASSERT_TRUE(working.made());
    // Earlier versions named their files without the run: those idle for a day are of no backup
    // at work.
    const QStringList earlierIdle{QDir(backups).filePath(QStringLiteral(".Koravel-AbCdEf.part")),
                                  QDir(backups).filePath(QStringLiteral(".Koravel-AbCdEf.part.x1Y2z3"))};
    const QString earlierRecent = QDir(backups).filePath(QStringLiteral(".Koravel-GhIjKl.db"));
    for (const QString& file : earlierIdle + QStringList{earlierRecent})
        test::writeFileBytes(file, "part of an archive");
    for (const QString& file : earlierIdle) {
        QFile idle(file);
        ASSERT_TRUE(idle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            idle.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    }
    // Another machine's run, on a folder both reach, and files of the user's own.
    const QString otherMachine = QDir(backups).filePath(QStringLiteral(".Koravel-00000000.1-MnOpQr.part"));
    test::writeFileBytes(otherMachine, "theirs");
    const QString users = QDir(collection).filePath(QStringLiteral("tree.xml.backup"));
    test::writeFileBytes(users, "mine");

    const QStringList before = temporaryEntries(backups) + temporaryEntries(collection);
    ASSERT_EQ(ofRun(before, ended.pid()).size(), 3) << before.join(u' ').toStdString();
    ASSERT_EQ(ofRun(before, working.pid()).size(), 3) << before.join(u' ').toStdString();

    CollectionOpening::removeLeftovers(collection, backups);
    const QStringList after = temporaryEntries(backups) + temporaryEntries(collection);
    EXPECT_TRUE(ofRun(after, ended.pid()).isEmpty()) << after.join(u' ').toStdString();
    EXPECT_EQ(ofRun(after, working.pid()), ofRun(before, working.pid()));
    for (const QString& removed : earlierIdle)
        EXPECT_FALSE(QFile::exists(removed)) << removed.toStdString();
    for (const QString& kept : {earlierRecent, otherMachine, users})
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();

    working.kill();
    CollectionOpening::removeLeftovers(collection, backups);
    EXPECT_TRUE(ofRun(temporaryEntries(backups) + temporaryEntries(collection), working.pid()).isEmpty());
}

// Backups and saves killed at random moments leave their temporary files; a backup at work
// beside them goes through while the start's clean-up runs again and again, and the clean-up
// leaves nothing of the killed runs.
TEST_F(Leftovers, OfKilledBackupsAndSavesAreRemovedWhileABackupAtWorkGoesOn) {
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(CollectionBackup::toFolder(collection, backups));
    const auto backupTime = std::chrono::nanoseconds(timer.nsecsElapsed());
    const QString saves = root.file(QStringLiteral("saves"));
    QDir().mkpath(saves);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    test::KillDelays backupDelays(seed, backupTime);
    test::KillDelays saveDelays(seed + 1, std::chrono::milliseconds(2));
    for (int kill = 0;
         kill < 40 && (temporaryEntries(backups).isEmpty() || temporaryEntries(saves).isEmpty()); ++kill) {
        const test::ChildEnd backup =
            test::killAfter(KORAVEL_BACKUP_LOOP, {collection, backups}, backupDelays.next());
        ASSERT_TRUE(backup.started && backup.killed);
        backupDelays.outcome(false);
        const test::ChildEnd save = test::killAfter(KORAVEL_SAVE_LOOP, {saves}, saveDelays.next());
        ASSERT_TRUE(save.started && save.killed);
        saveDelays.outcome(false);
    }
    ASSERT_FALSE(temporaryEntries(backups).isEmpty()) << "no killed backup left a file";
    ASSERT_FALSE(temporaryEntries(saves).isEmpty()) << "no killed save left a file";
    const QStringList killed = temporaryEntries(backups) + temporaryEntries(saves);
    const qsizetype archivesBefore = QDir(backups).entryList(QDir::Files).size();

    std::atomic<bool> stop = false;
    std::thread cleaning([&] {
        while (!stop) {
            CollectionOpening::removeLeftovers(collection, backups);
            CollectionOpening::removeLeftovers(saves, backups);
        }
    });
    const test::ChildEnd working = test::killAfter(KORAVEL_BACKUP_LOOP, {collection, backups},
                                                   8 * backupTime + std::chrono::milliseconds(500));
    stop = true;
    cleaning.join();
    EXPECT_TRUE(working.started && working.killed)
        << "the backup at work failed, exit code " << working.exitCode;

    const QStringList left = temporaryEntries(backups) + temporaryEntries(saves);
    for (const QString& name : killed)
        EXPECT_FALSE(left.contains(name)) << name.toStdString();
    qsizetype archives = 0;
    for (const QString& name : QDir(backups).entryList(QDir::Files))
        archives += ArchiveNames::stampOf(name) ? 1 : 0;
    EXPECT_GT(archives, archivesBefore) << "the backup at work made no archive";
}

} // namespace
} // namespace koravel
