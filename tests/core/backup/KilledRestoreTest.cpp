// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"
#include "tests/core/backup/CraftedArchive.h"
#include "tests/core/backup/KilledChild.h"

#include "core/backup/ArchiveNames.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/CollectionVerifier.h"

#include <QElapsedTimer>
#include <QFile>

namespace koravel {
namespace {

// A collection restored from archive A, and archive B of another collection to restore over
// it. A restore that is killed is settled by completeInterrupted(), as the program does before
// it opens the collection: the collection must then be A or B as a whole.
class KilledRestore : public test::BackupFixture {
protected:
    enum class State { A, B, Mixed };

    void SetUp() override {
        BackupFixture::SetUp();
        const QString other = root.file(QStringLiteral("b"));
        QDir().mkpath(other);
        test::makeCollection(other, test::SampleSpec{15, 2, 2500, 1, 2});
        const QString archives = root.file(QStringLiteral("archives"));
        archiveA = CollectionBackup::toFile(collection, root.file(QStringLiteral("a.zip")))->archive;
        archiveB = CollectionBackup::toFile(other, root.file(QStringLiteral("b.zip")))->archive;
        for (const auto& [archive, bytes] : {std::pair{archiveA, &filesA}, std::pair{archiveB, &filesB}}) {
            for (const auto& [name, content] : test::readMembers(archive)) {
                if (name != QLatin1String("manifest.json"))
                    bytes->append(content);
            }
        }
        ASSERT_TRUE(CollectionRestore::restore(archiveA, collection, safety));
        emptySafetyFolder();
        ASSERT_EQ(state(), State::A);
    }

    State state() const {
        const QList<QByteArray> files{test::fileBytes(tree()), test::fileBytes(database())};
        return files == filesA ? State::A : files == filesB ? State::B : State::Mixed;
    }

    // What the program does before it opens the collection; afterwards nothing of the restore
    // is left beside the two files.
    void settle() const {
        CollectionRestore::completeInterrupted(collection);
        EXPECT_EQ(test::entriesOf(collection),
                  QStringList({QStringLiteral("Database.dat"), QStringLiteral("tree.xml")}));
    }

    // Every safety backup that took its name is whole.
    void expectSafetyBackupsWhole() const {
        for (const QString& name : test::entriesOf(safety)) {
            if (ArchiveNames::stampOf(name)) {
                EXPECT_TRUE(CollectionVerifier::archive(QDir(safety).filePath(name)).ok())
                    << name.toStdString();
            }
        }
    }

    void emptySafetyFolder() const {
        QDir(safety).removeRecursively();
        QDir().mkpath(safety);
    }

    QString safety = root.file(QStringLiteral("safety"));
    QString archiveA;
    QString archiveB;
    QList<QByteArray> filesA;
    QList<QByteArray> filesB;
};

// The restoring program kills itself at each of its progress reports in turn, so that every
// step of a restore is cut short once, the replacing of the files included.
TEST_F(KilledRestore, AtEveryStepLeavesTheOldOrTheRestoredCollection) {
    int calls = 0;
    ASSERT_TRUE(
        CollectionRestore::restore(archiveB, collection, safety, [&](double) { return ++calls > 0; }));
    ASSERT_EQ(state(), State::B);
    ASSERT_TRUE(CollectionRestore::restore(archiveA, collection, safety));
    emptySafetyFolder();

    int foundA = 0;
    int foundB = 0;
    for (int dieAt = 1; dieAt <= calls; ++dieAt) {
        const test::ChildEnd end = test::waitFor(
            KORAVEL_RESTORE_LOOP, {archiveA, archiveB, collection, safety, QString::number(dieAt)});
        ASSERT_TRUE(end.started && end.killed) << "call " << dieAt << ": the restore was not killed";
        settle();
        const State found = state();
        ASSERT_NE(found, State::Mixed) << "killed at call " << dieAt << " of " << calls;
        expectSafetyBackupsWhole();
        if (found == State::B) {
            ++foundB;
            ASSERT_TRUE(CollectionRestore::restore(archiveA, collection, safety));
        } else {
            ++foundA;
        }
        emptySafetyFolder();
    }
    EXPECT_GT(foundA, 0);
    EXPECT_GT(foundB, 0);
}

// A program restoring A and B in turn is killed at random moments, a hundred times.
TEST_F(KilledRestore, AtRandomMomentsLeavesTheOldOrTheRestoredCollection) {
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(CollectionRestore::restore(archiveB, collection, safety));
    const qint64 restoreTime = timer.nsecsElapsed();
    emptySafetyFolder();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    test::KillDelays delays(seed, std::chrono::nanoseconds(restoreTime));
    State before = state();
    int foundA = 0;
    int foundB = 0;
    for (int kill = 0; kill < 100; ++kill) {
        const test::ChildEnd end =
            test::killAfter(KORAVEL_RESTORE_LOOP, {archiveA, archiveB, collection, safety}, delays.next());
        ASSERT_TRUE(end.started && end.killed)
            << "the restore loop ended by itself, exit code " << end.exitCode;
        settle();
        const State found = state();
        ASSERT_NE(found, State::Mixed) << "after kill " << kill;
        (found == State::A ? foundA : foundB)++;
        delays.outcome(found != before);
        before = found;
        expectSafetyBackupsWhole();
        emptySafetyFolder();
    }
    RecordProperty("kills_finding_a", foundA);
    RecordProperty("kills_finding_b", foundB);
    EXPECT_GT(foundA, 0);
    EXPECT_GT(foundB, 0);
}

} // namespace
} // namespace koravel
