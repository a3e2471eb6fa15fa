// SPDX-License-Identifier: GPL-3.0-or-later

// The whole program in a process of its own, started in a collection folder whose database
// koravel-newdb made, with a user played from a script (ScriptedUser.cpp): the wiring of
// runApplication, the start-up order, the lock, the login, the exit question and the end of the
// process as they really are.

#include "app/Application.h"
#include "core/access/Crypt.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionVerifier.h"
#include "core/collection/CollectionLock.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseFileCreator.h"
#include "core/database/SqliteCalls.h"
#include "core/records/RecordTables.h"
#include "core/store/CollectionSchema.h"
#include "core/store/CollectionStore.h"
#include "core/text/Gbk.h"
#include "tests/support/core/OlderDatabase.h"
#include "tests/support/core/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace koravel {
namespace {

// How the process ended, with what it reported of the windows it met.
struct Ending {
    bool ended = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QStringList windows;
    QString errors;
};

class ProgramRun : public testing::Test {
protected:
    void SetUp() override {
        QProcess newdb;
        newdb.start(QStringLiteral(KORAVEL_NEWDB), {database()});
        ASSERT_TRUE(newdb.waitForFinished());
        ASSERT_EQ(newdb.exitCode(), 0) << newdb.readAllStandardError().toStdString();
    }

    QString database() const { return folder.file(QStringLiteral("Database.dat")); }
    QString tree() const { return folder.file(QStringLiteral("tree.xml")); }

    void setPassword(const QString& password) const {
        CollectionStore(database()).setPasswordCode(EncodePassword(password));
    }

    // Starts the program in the folder and plays the steps. A program that does not end when the
    // script is done is stopped, so a hang fails the test instead of holding it up.
    // `inChild` runs in the program's process before the program itself.
    Ending play(const QStringList& steps, const std::function<void()>& inChild = {}) const {
        QProcess program;
        if (inChild)
            program.setChildProcessModifier(inChild);
        program.setWorkingDirectory(folder.path());
        // The program's settings stay in the test's folder, out of the user's own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KORAVEL_SCRIPTED), steps);
        Ending result;
        result.ended = program.waitForFinished(120000);
        if (!result.ended) {
            program.kill();
            program.waitForFinished();
        }
        result.status = program.exitStatus();
        result.exitCode = program.exitCode();
        result.windows = QString::fromUtf8(program.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        result.errors = QString::fromUtf8(program.readAllStandardError());
        return result;
    }

    test::TempFolder folder;
    test::TempFolder settings;
};

std::string shown(const Ending& ending) {
    return QString(ending.windows.join(u'\n') + QStringLiteral("\n--- standard error:\n") + ending.errors)
        .toStdString();
}

TEST_F(ProgramRun, ALoginAChangeAndYesToTheExitQuestionEndTheProgramWithTheChangeSaved) {
    setPassword(QStringLiteral("secret"));
    const Ending run =
        play({QStringLiteral("login=wrong"), QStringLiteral("ok"), QStringLiteral("login=secret"),
              QStringLiteral("add-category=瓷器"), QStringLiteral("close"), QStringLiteral("no"),
              QStringLiteral("close"), QStringLiteral("yes")});
    ASSERT_TRUE(run.ended) << shown(run);
    EXPECT_EQ(run.status, QProcess::NormalExit) << shown(run);
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    EXPECT_EQ(run.windows,
              (QStringList{QStringLiteral("dialog: fLogin"), QStringLiteral("box: 抱歉，密码错误，无法登录"),
                           QStringLiteral("dialog: fLogin"), QStringLiteral("box: 您确定退出了吗?"),
                           QStringLiteral("box: 您确定退出了吗?"),
                           // The day's backup after the change, shown while it is made.
                           QStringLiteral("dialog: fprogress")}))
        << shown(run);
    EXPECT_EQ(Gbk::decode(folder.read(QStringLiteral("tree.xml"))).toStdString(),
              "<?xml version=\"1.0\" encoding=\"gb2312\"?>"
              "<CollFload Name=\"藏品目录\"><CollFload Name=\"瓷器\"/></CollFload>");
    EXPECT_FALSE(QFile::exists(folder.file(CollectionLock::fileName()))) << "the lock outlived the program";
}

TEST_F(ProgramRun, ARefusedLoginEndsTheProgramWithoutTouchingTheCatalogue) {
    setPassword(QStringLiteral("secret"));
    const Ending run = play({QStringLiteral("login=wrong"), QStringLiteral("ok"), QStringLiteral("escape")});
    ASSERT_TRUE(run.ended) << shown(run);
    EXPECT_EQ(run.status, QProcess::NormalExit) << shown(run);
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    EXPECT_EQ(run.windows,
              (QStringList{QStringLiteral("dialog: fLogin"), QStringLiteral("box: 抱歉，密码错误，无法登录"),
                           QStringLiteral("dialog: fLogin")}))
        << shown(run);
    EXPECT_FALSE(QFile::exists(tree()));
}

TEST_F(ProgramRun, ASecondStartOnAnOpenCollectionEndsBeforeTheLoginAndTouchesNothing) {
    folder.write(
        QStringLiteral("tree.xml"),
        Gbk::encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"藏\"/>")));
    const QByteArray treeBefore = folder.read(QStringLiteral("tree.xml"));
    const QByteArray databaseBefore = folder.read(QStringLiteral("Database.dat"));
    // Held by this process, as the first program holds it for its whole run.
    CollectionLock first(folder.path());
    ASSERT_EQ(first.take(), CollectionLock::Outcome::Taken);

    const Ending run = play({QStringLiteral("ok")});
    ASSERT_TRUE(run.ended) << shown(run);
    EXPECT_EQ(run.status, QProcess::NormalExit) << shown(run);
    EXPECT_EQ(run.exitCode, collectionInUseExitCode) << shown(run);
    EXPECT_EQ(run.windows, QStringList{QStringLiteral("box: 这个收藏已在另一个窗口中打开")}) << shown(run);
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), treeBefore);
    EXPECT_EQ(folder.read(QStringLiteral("Database.dat")), databaseBefore);
    EXPECT_TRUE(QFile::exists(folder.file(CollectionLock::fileName())))
        << "the second start removed the lock";
}

// --help prints the usage and ends: no display is needed, nothing of the collection is touched.
TEST_F(ProgramRun, HelpPrintsTheUsageWithoutADisplay) {
    const QStringList entries = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        QProcess program;
        program.setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
        // A window could not be shown: the X server this names is not there.
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KORAVEL_PROGRAM), {help});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QString usage = QString::fromUtf8(program.readAllStandardOutput());
        EXPECT_TRUE(usage.startsWith(QStringLiteral("用法 / usage: koravel"))) << usage.toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
    }
}

// A lock file left empty by a holder that died while making it keeps nobody out: the start
// takes it over, and the program runs and ends as usual.
TEST_F(ProgramRun, AnEmptyLockFileLeftBehindIsTakenOver) {
    folder.write(CollectionLock::fileName(), {});
    folder.write(CollectionLock::fileName() + QStringLiteral(".rmlock"), {});
    const Ending run = play({QStringLiteral("login="), QStringLiteral("close"), QStringLiteral("yes")});
    ASSERT_TRUE(run.ended) << shown(run);
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    EXPECT_EQ(run.windows,
              (QStringList{QStringLiteral("dialog: fLogin"), QStringLiteral("box: 您确定退出了吗?")}))
        << shown(run);
    EXPECT_FALSE(QFile::exists(folder.file(CollectionLock::fileName()))) << "the lock outlived the program";
}

// A database of the program before the record tables is backed up and brought up to date at the
// start, after the login and before the catalogue is read; the program then works on it, and the
// close after its change makes the day's backup beside the upgrade's.
TEST_F(ProgramRun, AnOlderDatabaseIsBackedUpAndBroughtUpToDateAtTheStart) {
    ASSERT_TRUE(QFile::remove(database()));
    DatabaseFileCreator::createIfMissing(database(),
                                         test::schemaBeforeTheRecords(CollectionSchema::previewsMarked));
    folder.write(QStringLiteral("tree.xml"),
                 Gbk::encode(QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"藏品目录\"/>")));
    setPassword(QStringLiteral("secret"));

    const Ending run = play({QStringLiteral("login=secret"), QStringLiteral("add-category=瓷器"),
                             QStringLiteral("close"), QStringLiteral("yes")});
    ASSERT_TRUE(run.ended) << shown(run);
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    EXPECT_EQ(run.windows,
              (QStringList{QStringLiteral("dialog: fLogin"), QStringLiteral("box: 您确定退出了吗?"),
                           QStringLiteral("dialog: fprogress")}))
        << shown(run);
    {
        const SqliteDatabase db = sqlite::openExisting(database());
        EXPECT_TRUE(RecordTables::present(db.get()));
    }
    DatabaseConnection connection(database());
    EXPECT_EQ(CollectionSchema::stateOf(connection).version, CollectionSchema::latest);
    EXPECT_TRUE(Gbk::decode(folder.read(QStringLiteral("tree.xml"))).contains(QStringLiteral("瓷器")));

    const QDir backups(AutomaticBackups::defaultFolder(folder.path()));
    const QStringList archives = backups.entryList(QDir::Files);
    ASSERT_EQ(archives.size(), 2) << archives.join(u' ').toStdString();
    int daily = 0;
    for (const QString& archive : archives) {
        const VerifyReport report = CollectionVerifier::archive(backups.filePath(archive));
        EXPECT_TRUE(report.ok()) << report.problems.join(u'\n').toStdString();
        daily += CheckedArchive::readManifest(backups.filePath(archive)).daily ? 1 : 0;
    }
    EXPECT_EQ(daily, 1);
}

// How the backup before the upgrade fails at a start.
struct FailedBackup {
    const char* what;
    // Makes the start's backup fail, in the collection folder.
    std::function<void(const test::TempFolder&)> prepare;
    // In the program's process.
    std::function<void()> inChild;
    // The box between the login and the exit question starts so.
    QString told;
};

class OlderDatabaseStart : public ProgramRun, public testing::WithParamInterface<FailedBackup> {};

// A backup that cannot be made before the upgrade locks the owner out of nothing: the start says
// why and goes on with the database as it is, at its version, as for a read-only one; a
// catalogue that does not load is reported as at any start, with the error box, and the tree
// stays empty. The exit question shows the program running in each case.
TEST_P(OlderDatabaseStart, GoesOnWithTheDatabaseAsItIsWhenTheBackupFails) {
    ASSERT_TRUE(QFile::remove(database()));
    DatabaseFileCreator::createIfMissing(database(),
                                         test::schemaBeforeTheRecords(CollectionSchema::previewsMarked));
    folder.write(QStringLiteral("tree.xml"),
                 Gbk::encode(QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"藏品目录\"/>")));
    setPassword(QStringLiteral("secret"));
    GetParam().prepare(folder);
    const QByteArray treeBefore = folder.read(QStringLiteral("tree.xml"));

    const Ending run = play({QStringLiteral("login=secret"), QStringLiteral("ok"), QStringLiteral("close"),
                             QStringLiteral("yes")},
                            GetParam().inChild);
    ASSERT_TRUE(run.ended) << shown(run);
    EXPECT_EQ(run.exitCode, 0) << shown(run);
    ASSERT_EQ(run.windows.size(), 3) << shown(run);
    EXPECT_EQ(run.windows[0], QStringLiteral("dialog: fLogin")) << shown(run);
    EXPECT_TRUE(run.windows[1].startsWith(GetParam().told)) << shown(run);
    EXPECT_EQ(run.windows[2], QStringLiteral("box: 您确定退出了吗?")) << shown(run);

    DatabaseConnection connection(database());
    EXPECT_EQ(CollectionSchema::stateOf(connection).version, CollectionSchema::previewsMarked);
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), treeBefore);
    const QDir backups(AutomaticBackups::defaultFolder(folder.path()));
    EXPECT_TRUE(backups.entryList(QDir::Files).isEmpty())
        << backups.entryList(QDir::Files).join(u' ').toStdString();
}

// A database larger than the room the file size limit leaves, so that the backup's copy of it
// does not fit; its free pages take the writes of the run, so that the database itself need not
// grow.
void largeDatabase(const test::TempFolder& folder) {
    const SqliteDatabase db = sqlite::openExisting(folder.file(QStringLiteral("Database.dat")));
    sqlite::runScript(
        db.get(),
        QStringLiteral("create table filler (b blob); insert into filler values (zeroblob(300000)); "
                       "drop table filler"),
        QStringLiteral("filling the database"));
}

// The file size limit stands in for a full disk: writes past it fail with EFBIG.
void littleRoom() {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 128 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramRun, OlderDatabaseStart,
    testing::Values(
        FailedBackup{
            "AFileWhereTheBackupFolderGoes",
            [](const test::TempFolder& folder) { folder.write(QStringLiteral("备份"), "not a folder"); },
            {},
            QStringLiteral("box: 收藏数据库要先备份再升级，可是备份没有做成：无法建立备份文件夹")},
        FailedBackup{"AFullDisk", largeDatabase, littleRoom,
                     QStringLiteral("box: 收藏数据库要先备份再升级，可是备份没有做成：")},
        FailedBackup{"ACatalogueThatDoesNotLoad",
                     [](const test::TempFolder& folder) {
                         folder.write(QStringLiteral("tree.xml"), "<CollFload Name=\"x\"><Coll");
                     },
                     {},
                     QStringLiteral("error: 无法读取")}),
    [](const testing::TestParamInfo<FailedBackup>& test) { return std::string(test.param.what); });

} // namespace
} // namespace koravel
