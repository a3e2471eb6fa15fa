// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/access/Crypt.h"
#include "core/backup/CollectionBackup.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/StoragePlaces.h"
#include "core/store/CollectionDatabase.h"
#include "core/store/CollectionStore.h"
#include "tests/cli/CliProcess.h"
#include "tests/support/core/TempFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::Ending;
using test::runCli;
using test::TempFolder;

// A collection as the program leaves it: tree.xml with two items, the first with its record.
class CollectionFolder : public testing::Test {
protected:
    // The database has to exist before the store opens it, and the record before the tree, because
    // the id that addPlaceholderItem() returns is written into the tree as the item's ID. This
    // match between tree and database is what makes the collection sound. Later tests name the
    // item by the literal id 1, the id of the first record in a new database.
    void SetUp() override {
        CollectionDatabase::createIfMissing(database());
        CollectionStore store(database());
        const int recorded = store.addPlaceholderItem();
        folder.write(QStringLiteral("tree.xml"),
                     QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                    "<CollFload Name=\"藏品目录\"><Coll Name=\"碗\" ID=\"%1\"/>"
                                    "</CollFload>")
                         .arg(recorded)
                         .toUtf8());
    }

    QString database() const { return folder.file(QStringLiteral("Database.dat")); }
    // Output that is not a JSON object gives an empty object, not an error, so a test has to
    // choose the default of each value so that an absent key counts as a failure.
    QJsonObject json(const Ending& run) const {
        return QJsonDocument::fromJson(run.output.toUtf8()).object();
    }

    TempFolder folder;
};

TEST(KoravelCli, HelpListsEveryCommandInBothLanguages) {
    // Asking for help succeeds with 0, while calling the program without arguments is a usage
    // error with 2. Both print the same help on standard output.
    for (const QStringList& arguments : {QStringList{QStringLiteral("--help")}, QStringList{}}) {
        const Ending run = runCli(arguments);
        EXPECT_EQ(run.exitCode, arguments.isEmpty() ? 2 : 0);
        EXPECT_TRUE(run.output.contains(QStringLiteral("koravel-cli verify FOLDER|ARCHIVE [--json]")))
            << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("检查收藏文件夹")));
        EXPECT_TRUE(run.output.contains(QStringLiteral("Checks a collection folder")));
        EXPECT_TRUE(run.output.contains(QStringLiteral("4 access refused")));
    }
    const Ending verifyHelp = runCli({QStringLiteral("verify"), QStringLiteral("--help")});
    EXPECT_EQ(verifyHelp.exitCode, 0);
    // After a command's name, --help prints that command's own usage line first.
    EXPECT_TRUE(verifyHelp.output.startsWith(
        QStringLiteral("用法 / usage: koravel-cli verify FOLDER|ARCHIVE [--json]\n")))
        << verifyHelp.output.toStdString();
}

TEST(KoravelCli, AWrongCommandLineIsAUsageError) {
    // An unknown command, no folder, one folder too many, and an option that export takes but
    // verify does not.
    const QStringList wrong[] = {
        {QStringLiteral("check"), QStringLiteral(".")},
        {QStringLiteral("verify")},
        {QStringLiteral("verify"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("verify"), QStringLiteral("."), QStringLiteral("--csv")},
    };
    for (const QStringList& arguments : wrong) {
        const Ending run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        // The usage goes to standard error here, so a script that reads standard output gets
        // nothing it could take for a result.
        EXPECT_TRUE(run.output.isEmpty());
        EXPECT_TRUE(run.errors.contains(QStringLiteral("用法 / usage: koravel-cli")))
            << run.errors.toStdString();
    }
}

TEST_F(CollectionFolder, VerifyFindsASoundCollectionSound) {
    const Ending plain = runCli({QStringLiteral("verify"), folder.path()});
    EXPECT_EQ(plain.exitCode, 0) << plain.errors.toStdString();
    EXPECT_EQ(plain.output, QStringLiteral("没有发现问题 / no problems found\n"));
    const Ending asJson = runCli({QStringLiteral("verify"), folder.path(), QStringLiteral("--json")});
    EXPECT_EQ(asJson.exitCode, 0);
    // The exact text is fixed: a sound collection has an empty problems list, not an absent one.
    EXPECT_EQ(asJson.output, QStringLiteral("{\"ok\":true,\"problems\":[]}\n"));
}

TEST_F(CollectionFolder, VerifyListsWhatIsWrong) {
    // Each case damages a copy of the sound collection in one way and gives a piece of text that
    // the report must contain. The first tree names item 41, for which the database has no record,
    // so the number itself must be reported. The second tree leaves its root element open. The
    // last database is 8192 times the letter x, which lacks the header of an SQLite file.
    const struct {
        const char* what;
        std::function<void(TempFolder&)> damage;
        QString problem;
    } cases[] = {
        {"an item without its record",
         [](TempFolder& f) {
             f.write(QStringLiteral("tree.xml"), QByteArray("<?xml version=\"1.0\"?><CollFload Name=\"x\">"
                                                            "<Coll Name=\"a\" ID=\"41\"/></CollFload>"));
         },
         QStringLiteral("编号 41")},
        {"a tree that does not parse",
         [](TempFolder& f) { f.write(QStringLiteral("tree.xml"), QByteArray("<CollFload Name=\"x\">")); },
         QStringLiteral("tree.xml")},
        {"no database", [](TempFolder& f) { QFile::remove(f.file(QStringLiteral("Database.dat"))); },
         QStringLiteral("Database.dat")},
        {"a database that is not one",
         [](TempFolder& f) { f.write(QStringLiteral("Database.dat"), QByteArray(8192, 'x')); },
         QStringLiteral("Database.dat")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so that the damage does not add up and each problem has one
        // cause.
        TempFolder damaged;
        for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("Database.dat")})
            damaged.write(name, folder.read(name));
        c.damage(damaged);
        const Ending run = runCli({QStringLiteral("verify"), damaged.path(), QStringLiteral("--json")});
        EXPECT_EQ(run.exitCode, 1);
        const QJsonObject report = json(run);
        // The default is true, so a report without the ok key, or output that is not JSON, fails
        // this check instead of passing as "not ok".
        EXPECT_FALSE(report.value(QStringLiteral("ok")).toBool(true)) << run.output.toStdString();
        // The problems are plain strings. They are joined so that one search covers the list,
        // wherever in it the expected problem stands.
        const QString problems =
            report.value(QStringLiteral("problems")).toVariant().toStringList().join(u'\n');
        EXPECT_TRUE(problems.contains(c.problem)) << problems.toStdString();
        // The summary goes to standard error even with --json, apart from the report on standard
        // output.
        EXPECT_TRUE(run.errors.contains(QStringLiteral("problems found"))) << run.errors.toStdString();
    }
}

TEST_F(CollectionFolder, VerifyChecksABackupArchive) {
    const TempFolder elsewhere;
    const std::optional<BackupResult> backup =
        CollectionBackup::toFile(folder.path(), elsewhere.file(QStringLiteral("backup.zip")));
    // Ends the test when there is no backup, since the result is dereferenced below.
    ASSERT_TRUE(backup);
    const Ending run = runCli({QStringLiteral("verify"), backup->archive, QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
    // Here the default is false, so an absent key fails the check, the reverse of the test for a
    // damaged archive below.
    EXPECT_EQ(json(run).value(QStringLiteral("ok")).toBool(), true);

    // Overwrites the archive under the same path. The content starts with PK as a zip file does,
    // but no archive follows, so a look at the first two bytes would not be enough to find the
    // damage.
    elsewhere.write(QStringLiteral("backup.zip"), QByteArray("PK not an archive"));
    const Ending damaged = runCli({QStringLiteral("verify"), backup->archive, QStringLiteral("--json")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_FALSE(json(damaged).value(QStringLiteral("ok")).toBool(true));
}

// A collection with an access password is checked only for the one who gives it: typed at the
// terminal, or as one line of standard input.
TEST_F(CollectionFolder, VerifyAsksForTheAccessPasswordWhenThereIsOne) {
    // The password has Chinese characters and a space, so it is accepted just when the whole line
    // is taken as UTF-8 and nothing but the line end is cut off.
    CollectionStore(database()).setPasswordCode(EncodePassword(QStringLiteral("藏品 secret")));
    const Ending admitted =
        runCli({QStringLiteral("verify"), folder.path()}, QStringLiteral("藏品 secret\n").toUtf8());
    EXPECT_EQ(admitted.exitCode, 0) << admitted.errors.toStdString();
    // The prompt goes to standard error, which is why the output can be compared as a whole below.
    EXPECT_TRUE(admitted.errors.startsWith(QStringLiteral("访问密码："))) << admitted.errors.toStdString();
    EXPECT_EQ(admitted.output, QStringLiteral("没有发现问题 / no problems found\n"));

    // A wrong password, an input that ends at once and an empty line are refused alike. Ended
    // input must not leave the process waiting.
    for (const QByteArray& input : {QByteArray("wrong\n"), QByteArray(), QByteArray("\n")}) {
        const Ending refused =
            runCli({QStringLiteral("verify"), folder.path(), QStringLiteral("--json")}, input);
        EXPECT_EQ(refused.exitCode, 4) << input.toStdString();
        // Not even an empty JSON report is written when access is refused.
        EXPECT_TRUE(refused.output.isEmpty());
        EXPECT_TRUE(refused.errors.contains(QStringLiteral("拒绝访问"))) << refused.errors.toStdString();
    }
}

// The item of the catalogue, with records of its own.
TEST_F(CollectionFolder, ShowGivesTheWholeRecordOfAnItem) {
    {
        CollectionStore store(database());
        // The records are written together in one transaction, and the process that reads them
        // sees them only after commit(). The block closes the transaction and then the store
        // before that process starts.
        Transaction transaction(store.connection());
        sqlite3* db = store.connection().handle();
        ExtendedRecords::replaceMarks(db, 1,
                                      {{QStringLiteral("大明宣德年制"), QStringLiteral("年款"),
                                        QStringLiteral("书写"), QStringLiteral("外底"), QString(), 0}});
        ExtendedRecords::replaceMeasurements(db, 1, {{QStringLiteral("通高"), 7.5, QStringLiteral("cm")}});
        // One valuation with a low estimate of 1000 and a high one of 2000. The test writes no
        // market value itself, so the 2000 that it later expects in SZJG comes from the high
        // estimate.
        ExtendedRecords::replaceValuations(
            db, 1,
            {{QDate(2024, 1, 2), QStringLiteral("王"), QStringLiteral("市场价"), 1000.0, 2000.0,
              QStringLiteral("CNY"), QString(), 0}});
        // add() runs first and gives the id of the new place, which the move then points to. Both
        // the current location and the dated line of the move are expected in the output.
        StoragePlaces::moveItem(db, 1, StoragePlaces::add(db, 0, QStringLiteral("书房")), QDate(2024, 2, 3),
                                QStringLiteral("入藏"));
        transaction.commit();
    }
    const Ending asJson =
        runCli({QStringLiteral("show"), folder.path(), QStringLiteral("1"), QStringLiteral("--json")});
    ASSERT_EQ(asJson.exitCode, 0) << asJson.errors.toStdString();
    const QJsonObject item = json(asJson);
    EXPECT_EQ(item.value(QStringLiteral("name")).toString(), QStringLiteral("碗"));
    // The path names the categories above the item and leaves out the item's own name: the bowl
    // lies directly under the root.
    EXPECT_EQ(item.value(QStringLiteral("path")).toString(), QStringLiteral("藏品目录"));
    EXPECT_EQ(item.value(QStringLiteral("fields")).toObject().value(QStringLiteral("SZJG")).toDouble(),
              2000.0);
    EXPECT_EQ(item.value(QStringLiteral("marks"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("text"))
                  .toString(),
              QStringLiteral("大明宣德年制"));
    EXPECT_EQ(item.value(QStringLiteral("measurements"))
                  .toArray()
                  .at(0)
                  .toObject()
                  .value(QStringLiteral("value"))
                  .toDouble(),
              7.5);
    EXPECT_EQ(item.value(QStringLiteral("location")).toString(), QStringLiteral("书房"));
    // toArray() also gives an empty array for an absent key, so this holds whether or not an empty
    // list is written.
    EXPECT_TRUE(item.value(QStringLiteral("provenance")).toArray().isEmpty());

    const Ending plain = runCli({QStringLiteral("show"), folder.path(), QStringLiteral("1")});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors.toStdString();
    // Split so that each expected line is matched as a whole: the indent, the separators and the
    // number format count, such as 2000 without decimals and 7.5 with one.
    const QStringList lines = plain.output.split(QLatin1Char('\n'));
    for (const QString& line :
         {QStringLiteral("市值价格：2000"), QStringLiteral("款识铭文："),
          QStringLiteral("  大明宣德年制，年款，书写，部位 外底"), QStringLiteral("  通高 7.5 cm"),
          QStringLiteral("  2024-01-02，王，市场价，低估 1000，高估 2000，CNY"),
          QStringLiteral("存放位置：书房"), QStringLiteral("  2024-02-03，到 书房，入藏")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << " not in\n" << plain.output.toStdString();
    // A part without entries leaves out its heading as well.
    EXPECT_FALSE(plain.output.contains(QStringLiteral("来源：")));
}

TEST_F(CollectionFolder, ShowRefusesAnItemWithoutARecordAndAnIdThatIsNoNumber) {
    const Ending missing = runCli({QStringLiteral("show"), folder.path(), QStringLiteral("99")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains(QStringLiteral("99"))) << missing.errors.toStdString();
    EXPECT_TRUE(missing.output.isEmpty());
    // 99 is a possible id that has no record, which is code 1. Ids start at 1, so 0 and -3 are
    // usage errors with code 2, just like abc.
    for (const QString& id : {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("-3")}) {
        const Ending wrong = runCli({QStringLiteral("show"), folder.path(), id});
        EXPECT_EQ(wrong.exitCode, 2) << id.toStdString();
    }
}

} // namespace
} // namespace koravel
