// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-cli backup, restore, compact and orphans as a user runs them, in a process of their own.

#include "core/access/Crypt.h"
#include "core/backup/ArchiveNames.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/CollectionVerifier.h"
#include "core/backup/DeletedItemNames.h"
#include "core/backup/RestoreJournal.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/collection/CollectionLock.h"
#include "core/files/SystemReason.h"
#include "core/store/CollectionStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/core/backup/BackupFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace koravel {
namespace {

using test::Ending;
using test::runCli;

QJsonObject jsonOf(const QString& line) {
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

class BackupCommands : public test::BackupFixture {
protected:
    // The collection's two files as they are now, for telling that a command left them alone.
    QList<QByteArray> collectionBytes() const {
        return {test::fileBytes(tree()), test::fileBytes(database())};
    }
    QString backupFolder() const { return QDir(collection).filePath(QStringLiteral("备份")); }
    QString archive() const { return root.file(QStringLiteral("保存/备份.zip")); }
    // The collection folder's names but those of the lock file (and of the lock that guards taking
    // over a stale one), which a killed tool leaves behind for the next program to take over.
    QStringList collectionEntries() const {
        QStringList entries = test::entriesOf(collection);
        entries.removeIf([](const QString& name) { return name.startsWith(CollectionLock::fileName()); });
        return entries;
    }

    void SetUp() override {
        BackupFixture::SetUp();
        QDir().mkpath(root.file(QStringLiteral("保存")));
    }
};

// The promise in one run: a backup, the collection's files gone, the restore; tree.xml
// comes back byte for byte and the database with the same rows and picture bytes.
TEST_F(BackupCommands, BackupThenRestoreAfterTheFilesAreGoneGivesTheSameCollection) {
    const QByteArray treeBytes = test::fileBytes(tree());
    const QList<QByteArray> rows = test::tableRows(database());

    const Ending backup = runCli({QStringLiteral("backup"), collection, QStringLiteral("--json")});
    ASSERT_EQ(backup.exitCode, 0) << backup.errors.toStdString();
    const QJsonObject made = jsonOf(backup.output);
    const QString archive = made.value(QStringLiteral("archive")).toString();
    EXPECT_TRUE(ArchiveNames::stampOf(QFileInfo(archive).fileName())) << archive.toStdString();
    EXPECT_EQ(QFileInfo(archive).absolutePath(), QFileInfo(backupFolder()).absoluteFilePath());
    EXPECT_EQ(made.value(QStringLiteral("items")).toInt(), spec.items);
    EXPECT_EQ(made.value(QStringLiteral("pictures")).toInt(), spec.items * spec.picturesEach);
    EXPECT_EQ(made.value(QStringLiteral("bytes")).toInteger(), QFileInfo(archive).size());
    EXPECT_TRUE(CollectionVerifier::archive(archive).ok());

    ASSERT_TRUE(QFile::remove(tree()));
    ASSERT_TRUE(QFile::remove(database()));
    const Ending restore = runCli({QStringLiteral("restore"), archive, collection});
    ASSERT_EQ(restore.exitCode, 0) << restore.errors.toStdString();
    EXPECT_TRUE(restore.output.contains(QStringLiteral("%1 件藏品").arg(spec.items)))
        << restore.output.toStdString();
    EXPECT_EQ(test::fileBytes(tree()), treeBytes);
    EXPECT_EQ(test::tableRows(database()), rows);
}

TEST_F(BackupCommands, BackupToAFileNamedByTheUserPrintsItsPath) {
    const Ending run = runCli({QStringLiteral("backup"), collection, QStringLiteral("--to"), archive()});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(run.output, QDir::toNativeSeparators(archive()) + u'\n');
    EXPECT_TRUE(CollectionVerifier::archive(archive()).ok());
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));

    const Ending noValue = runCli({QStringLiteral("backup"), collection, QStringLiteral("--to")});
    EXPECT_EQ(noValue.exitCode, 2);
    EXPECT_TRUE(noValue.errors.contains(QStringLiteral("--to"))) << noValue.errors.toStdString();
}

// Every command that writes is refused with exit code 3 while the program has the collection
// open, and changes nothing; listing the orphans and making a backup only read it, and go on.
TEST_F(BackupCommands, WritingCommandsAreRefusedWhileTheProgramHasTheCollectionOpen) {
    ASSERT_EQ(runCli({QStringLiteral("backup"), collection, QStringLiteral("--to"), archive()}).exitCode, 0);
    const QList<QByteArray> before = collectionBytes();
    CollectionLock program(collection);
    ASSERT_EQ(program.take(), CollectionLock::Outcome::Taken);
    const QStringList entries = test::entriesOf(collection);
    const QStringList writing[] = {
        {QStringLiteral("restore"), archive(), collection},
        {QStringLiteral("compact"), collection},
        {QStringLiteral("orphans"), collection, QStringLiteral("--purge")},
    };
    for (const QStringList& arguments : writing) {
        const Ending run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 3) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.errors.contains(QStringLiteral("这个收藏已在另一个窗口中打开")))
            << run.errors.toStdString();
        EXPECT_EQ(collectionBytes(), before);
        EXPECT_EQ(test::entriesOf(collection), entries);
    }
    const Ending listing = runCli({QStringLiteral("orphans"), collection});
    EXPECT_EQ(listing.exitCode, 0) << listing.errors.toStdString();
    EXPECT_EQ(listing.output.count(u'\n'), spec.orphans);
    const Ending backup = runCli({QStringLiteral("backup"), collection});
    EXPECT_EQ(backup.exitCode, 0) << backup.errors.toStdString();
    EXPECT_TRUE(CollectionVerifier::archive(backup.output.trimmed()).ok()) << backup.output.toStdString();
    EXPECT_EQ(collectionBytes(), before);
}

// A nightly backup while the program is open and at work: the program holds the lock and adds
// items one after the other, each record before the catalogue save that names it, as the item
// editor does. Every backup goes through, and its tree has a record for every item, with the
// pictures they had: the catalogue is taken as last saved, then the database.
TEST_F(BackupCommands, ABackupBesideTheProgramAtWorkHoldsOneConsistentCollection) {
    CollectionLock program(collection);
    ASSERT_EQ(program.take(), CollectionLock::Outcome::Taken);
    // A catalogue large enough that reading it takes a while, as one save follows another.
    CatalogueDocument catalogue;
    catalogue.open(tree());
    XmlNode more = catalogue.topLevelElement().appendElement(CatalogueElement::categoryTag());
    more.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("更多"));
    for (int index = 0; index < 30000; ++index) {
        XmlNode item = more.appendElement(CatalogueElement::itemTag());
        item.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("藏品%1").arg(index));
        item.setAttribute(CatalogueElement::idAttribute(), 1 + index % spec.items);
    }
    catalogue.save(tree());
    std::atomic<bool> stop = false;
    std::atomic<int> added = 0;
    std::thread work([&] {
        CollectionStore store(database());
        while (!stop) {
            const int id = store.addPlaceholderItem();
            XmlNode item = catalogue.topLevelElement().appendElement(CatalogueElement::itemTag());
            item.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("新藏品"));
            item.setAttribute(CatalogueElement::idAttribute(), id);
            catalogue.save(tree());
            ++added;
        }
    });
    QStringList failures;
    for (int round = 0; round < 8; ++round) {
        const Ending run = runCli({QStringLiteral("backup"), collection, QStringLiteral("--json")});
        if (run.exitCode != 0) {
            failures << run.errors;
            continue;
        }
        const QString archive = jsonOf(run.output).value(QStringLiteral("archive")).toString();
        const VerifyReport report = CollectionVerifier::archive(archive);
        if (!report.ok())
            failures << report.problems.join(u'\n');
        const ArchiveManifest manifest = CheckedArchive::readManifest(archive);
        if (manifest.content.missing != 0)
            failures << QStringLiteral("%1 items without their records").arg(manifest.content.missing);
    }
    stop = true;
    work.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_GT(added, 0);
}

// An empty lock file, as a holder that died while making it leaves, and the empty guard file of
// earlier versions beside it keep no writing command out.
TEST_F(BackupCommands, AnEmptyLockFileLeftBehindKeepsNoCommandOut) {
    const QString lock = QDir(collection).filePath(CollectionLock::fileName());
    test::writeFileBytes(lock, {});
    test::writeFileBytes(lock + QStringLiteral(".rmlock"), {});
    const Ending run = runCli({QStringLiteral("compact"), collection});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// The tool says why it failed in the words of its messages: a full disk (here the file size
// limit standing in for it) in Chinese, not in the C library's English.
TEST_F(BackupCommands, ABackupOnAFullDiskSaysWhyInChinese) {
    // The backup's first file is a copy of tree.xml.
    const rlim_t room = rlim_t(QFileInfo(tree()).size() / 2);
    QProcess tool;
    tool.setChildProcessModifier([room] {
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    tool.start(QStringLiteral(KORAVEL_CLI), {QStringLiteral("backup"), collection});
    ASSERT_TRUE(tool.waitForFinished());
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 1) << errors.toStdString();
    EXPECT_TRUE(errors.contains(SystemReason::of(EFBIG))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << errors.toStdString();
}

// With an access password set, a writing command goes on only for the one who gives it.
TEST_F(BackupCommands, AWritingCommandAsksForTheAccessPassword) {
    CollectionStore(database()).setPasswordCode(EncodePassword(QStringLiteral("青花")));
    const QList<QByteArray> before = collectionBytes();
    const QStringList commands[] = {
        {QStringLiteral("backup"), collection},
        {QStringLiteral("compact"), collection},
        {QStringLiteral("orphans"), collection, QStringLiteral("--purge")},
        {QStringLiteral("orphans"), collection},
    };
    for (const QStringList& arguments : commands) {
        const Ending refused = runCli(arguments, QByteArray("白瓷\n"));
        EXPECT_EQ(refused.exitCode, 4) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(refused.output.isEmpty()) << refused.output.toStdString();
        EXPECT_EQ(collectionBytes(), before);
        EXPECT_FALSE(QFileInfo::exists(backupFolder()));
    }
    const Ending admitted = runCli({QStringLiteral("backup"), collection}, QStringLiteral("青花\n").toUtf8());
    EXPECT_EQ(admitted.exitCode, 0) << admitted.errors.toStdString();
    EXPECT_TRUE(QFileInfo::exists(admitted.output.trimmed()));
}

// The orphans are listed with the names noted when they were deleted, then purged after a
// backup; the purge takes their pictures too, and compacting then gives the space back.
TEST_F(BackupCommands, OrphansAreListedPurgedAndTheDatabaseCompacted) {
    const int firstOrphan = spec.items + 1;
    DeletedItemNames::note(database(), {{firstOrphan, QStringLiteral("旧花瓶")}});
    const Ending listed = runCli({QStringLiteral("orphans"), collection, QStringLiteral("--json")});
    ASSERT_EQ(listed.exitCode, 0) << listed.errors.toStdString();
    const QStringList lines = listed.output.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), spec.orphans) << listed.output.toStdString();
    const QJsonObject first = jsonOf(lines.first());
    EXPECT_EQ(first.value(QStringLiteral("id")).toInt(), firstOrphan);
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("旧花瓶"));
    EXPECT_EQ(first.value(QStringLiteral("pictures")).toInt(), spec.picturesEach);
    EXPECT_EQ(jsonOf(lines.last()).value(QStringLiteral("name")).toString(), DeletedItemNames::unnamed());

    const QByteArray treeBytes = test::fileBytes(tree());
    const Ending purged = runCli({QStringLiteral("orphans"), collection, QStringLiteral("--purge")});
    ASSERT_EQ(purged.exitCode, 0) << purged.errors.toStdString();
    EXPECT_TRUE(purged.errors.contains(QStringLiteral("已彻底删除 %1 条记录").arg(spec.orphans)))
        << purged.errors.toStdString();
    EXPECT_EQ(test::entriesOf(backupFolder()).size(), 1);
    EXPECT_EQ(test::fileBytes(tree()), treeBytes);
    EXPECT_TRUE(runCli({QStringLiteral("orphans"), collection}).output.isEmpty());
    EXPECT_TRUE(CollectionVerifier::folder(collection).ok());
    EXPECT_EQ(test::tableRows(database()).size(), spec.items * (1 + spec.picturesEach));

    const Ending compacted = runCli({QStringLiteral("compact"), collection, QStringLiteral("--json")});
    ASSERT_EQ(compacted.exitCode, 0) << compacted.errors.toStdString();
    const QJsonObject sizes = jsonOf(compacted.output);
    EXPECT_EQ(sizes.value(QStringLiteral("before")).toInteger() >
                  sizes.value(QStringLiteral("after")).toInteger(),
              true)
        << compacted.output.toStdString();
    EXPECT_EQ(sizes.value(QStringLiteral("after")).toInteger(), QFileInfo(database()).size());
    EXPECT_EQ(test::entriesOf(backupFolder()).size(), 2);
}

// A damaged archive is refused before anything of the collection changes.
TEST_F(BackupCommands, RestoreRefusesADamagedArchiveAndKeepsTheCollection) {
    ASSERT_EQ(runCli({QStringLiteral("backup"), collection, QStringLiteral("--to"), archive()}).exitCode, 0);
    QByteArray bytes = test::fileBytes(archive());
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x55);
    test::writeFileBytes(archive(), bytes);
    const QList<QByteArray> before = collectionBytes();
    const QStringList entries = collectionEntries();

    const Ending run = runCli({QStringLiteral("restore"), archive(), collection});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.startsWith(QStringLiteral("koravel-cli restore: "))) << run.errors.toStdString();
    EXPECT_EQ(collectionBytes(), before);
    EXPECT_EQ(collectionEntries(), entries);
}

// The tool is killed at random moments of a backup, a hundred times: the archive's name never
// holds an incomplete archive, and the collection is as it was.
TEST_F(BackupCommands, KilledDuringABackupNeverLeavesAnIncompleteArchive) {
    spec.items = 40;
    spec.pictureBytes = 40000;
    QDir(collection).removeRecursively();
    QDir().mkpath(collection);
    test::makeCollection(collection, spec);
    const QList<QByteArray> before = collectionBytes();
    const QStringList backupCommand{QStringLiteral("backup"), collection, QStringLiteral("--to"), archive()};

    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(runCli(backupCommand).exitCode, 0);
    const qint64 runTime = timer.nsecsElapsed();
    ASSERT_TRUE(QFile::remove(archive()));
    const QStringList entries = collectionEntries();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    qint64 range = runTime * 3 / 2;
    int finished = 0;
    int cut = 0;
    for (int kill = 0; kill < 100; ++kill) {
        QProcess tool;
        tool.start(QStringLiteral(KORAVEL_CLI), backupCommand);
        ASSERT_TRUE(tool.waitForStarted());
        std::this_thread::sleep_for(
            std::chrono::nanoseconds(std::uniform_int_distribution<qint64>(0, range)(random)));
        tool.kill();
        tool.waitForFinished();

        if (QFileInfo::exists(archive())) {
            const VerifyReport report = CollectionVerifier::archive(archive());
            ASSERT_TRUE(report.ok()) << "after kill " << kill << ": "
                                     << report.problems.join(u'\n').toStdString();
            ASSERT_TRUE(QFile::remove(archive()));
            ++finished;
        } else {
            ++cut;
        }
        ASSERT_EQ(collectionBytes(), before) << "after kill " << kill;
        ASSERT_EQ(collectionEntries(), entries) << "after kill " << kill;
        // On a loaded machine the tool is slower than it was measured: widen the range while no
        // run gets to its end, so that kills after the rename keep coming.
        if (finished == 0 && kill % 15 == 14)
            range *= 2;
    }
    RecordProperty("finished", finished);
    RecordProperty("cut", cut);
    EXPECT_GT(finished, 0);
    EXPECT_GT(cut, 0);
}

// A restore cut short after tree.xml was replaced and before Database.dat was: the folder holds
// the restored catalogue beside the database before it, whose records are fewer.
class HalfRestored : public BackupCommands {
protected:
    void SetUp() override {
        spec.items = 3;
        BackupCommands::SetUp();
        QDir().mkpath(other);
        restored.items = 12;
        restored.orphans = 0;
        restored.seed = 2;
        test::makeCollection(other, restored);
        restoredTree = test::fileBytes(QDir(other).filePath(QStringLiteral("tree.xml")));
        restoredRows = test::tableRows(QDir(other).filePath(QStringLiteral("Database.dat")));
        cutRestoreShort();
    }

    // The collection before, then the restore of the other one cut short.
    void cutRestoreShort() {
        QDir(collection).removeRecursively();
        QDir().mkpath(collection);
        test::makeCollection(collection, spec);
        for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("Database.dat")})
            ASSERT_TRUE(QFile::copy(QDir(other).filePath(name),
                                    QDir(collection).filePath(RestoreJournal::newPrefix() + name)));
        struct CutShort {};
        EXPECT_THROW(RestoreJournal::replace(collection, QString(),
                                             [&] {
                                                 if (test::fileBytes(tree()) == restoredTree)
                                                     throw CutShort{};
                                             }),
                     CutShort);
        ASSERT_TRUE(RestoreJournal::isHalfDone(collection));
    }

    // The restored collection is whole in the folder, and nothing of the restore is left.
    void expectRestored() const {
        EXPECT_EQ(test::fileBytes(tree()), restoredTree);
        EXPECT_EQ(test::tableRows(database()), restoredRows);
        EXPECT_FALSE(RestoreJournal::leftFiles(collection));
    }

    // Where the restored collection came from, as it was.
    QString other = root.file(QStringLiteral("other"));
    test::SampleSpec restored;
    QByteArray restoredTree;
    QList<QByteArray> restoredRows;
};

// Every command, reading ones too, finishes the restore first and reads the restored collection:
// never its catalogue with the database before.
TEST_F(HalfRestored, EveryCommandFinishesTheRestoreBeforeItReads) {
    const QString csv = root.file(QStringLiteral("保存/导出.csv"));
    const struct {
        QStringList arguments;
        std::function<void(const Ending&)> check;
    } commands[] = {
        {{QStringLiteral("verify"), collection},
         [](const Ending& run) { EXPECT_EQ(run.exitCode, 0) << run.output.toStdString(); }},
        {{QStringLiteral("summary"), collection, QStringLiteral("--json")},
         [this](const Ending& run) {
             EXPECT_EQ(jsonOf(run.output).value(QStringLiteral("items")).toInt(), restored.items);
             EXPECT_EQ(jsonOf(run.output).value(QStringLiteral("missing")).toInt(), 0);
         }},
        {{QStringLiteral("export"), collection, QStringLiteral("--csv"), csv},
         [&csv, this](const Ending& run) {
             EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
             EXPECT_EQ(test::fileBytes(csv).count('\n'), 1 + restored.items);
         }},
        {{QStringLiteral("show"), collection, QString::number(restored.items), QStringLiteral("--json")},
         [](const Ending& run) { EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString(); }},
        {{QStringLiteral("orphans"), collection},
         [this](const Ending& run) {
             EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
             EXPECT_EQ(run.output, runCli({QStringLiteral("orphans"), other}).output);
         }},
        {{QStringLiteral("backup"), collection, QStringLiteral("--json")},
         [this](const Ending& run) {
             ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
             EXPECT_EQ(jsonOf(run.output).value(QStringLiteral("items")).toInt(), restored.items);
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.arguments.join(u' ').toStdString());
        cutRestoreShort();
        const Ending run = runCli(command.arguments);
        command.check(run);
        expectRestored();
    }
}

// While the program holds the lock, a reading command leaves the restore to it: it waits for the
// program to finish it and then reads the restored collection, or, when it does not come to an
// end, refuses with exit code 3 and says what to do, having read and changed nothing.
TEST_F(HalfRestored, BesideTheProgramAReadingCommandWaitsForItToFinishTheRestore) {
    {
        CollectionLock program(collection);
        ASSERT_EQ(program.take(), CollectionLock::Outcome::Taken);
        QProcess tool;
        tool.start(QStringLiteral(KORAVEL_CLI),
                   {QStringLiteral("summary"), collection, QStringLiteral("--json")});
        ASSERT_TRUE(tool.waitForStarted());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(tool.state(), QProcess::Running) << "the command did not wait";
        ASSERT_EQ(CollectionRestore::completeInterrupted(collection), RestoreJournal::Recovery::Completed);
        ASSERT_TRUE(tool.waitForFinished());
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        EXPECT_EQ(
            jsonOf(QString::fromUtf8(tool.readAllStandardOutput())).value(QStringLiteral("items")).toInt(),
            restored.items);
    }
    expectRestored();

    cutRestoreShort();
    CollectionLock program(collection);
    ASSERT_EQ(program.take(), CollectionLock::Outcome::Taken);
    const QStringList entries = test::entriesOf(collection);
    const Ending refused = runCli({QStringLiteral("verify"), collection});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("恢复还没有完成"))) << refused.errors.toStdString();
    EXPECT_TRUE(refused.output.isEmpty()) << refused.output.toStdString();
    EXPECT_EQ(test::entriesOf(collection), entries);
    EXPECT_TRUE(RestoreJournal::isHalfDone(collection));
}

} // namespace
} // namespace koravel
