// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"

#include "core/backup/BackupJson.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionVerifier.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace koravel {
namespace {

using test::BackupFixture;

// Checks that verification accepts a sound collection and its backup, names the fault in a broken
// one, and reports both outcomes properly as JSON. The faults are a table of cases: each starts
// from the fixture's collection, breaks one thing in tree.xml or Database.dat, and expects a piece
// of text among the problems. The JSON test goes the same way with a deleted record and then
// compares it with an empty report.
TEST_F(BackupFixture, ASoundCollectionAndItsBackupVerify) {
    EXPECT_TRUE(CollectionVerifier::path(collection).ok());
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);
    const VerifyReport report = CollectionVerifier::path(backup->archive);
    EXPECT_TRUE(report.ok()) << report.problems.join(QLatin1Char('\n')).toStdString();
}

// One way to break a collection. The text in `what` becomes part of the test's name, so it must be
// unique and made of letters and digits; `problem` is a part of the expected message, not the
// whole.
struct FolderFault {
    const char* what;
    // Given tree.xml and Database.dat.
    std::function<void(const QString&, const QString&)> cause;
    const char* problem;
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the fixture's own.
class FolderFaults : public BackupFixture, public testing::WithParamInterface<FolderFault> {};

TEST_P(FolderFaults, AreEachReported) {
    GetParam().cause(tree(), database());
    const VerifyReport report = CollectionVerifier::folder(collection);
    ASSERT_FALSE(report.ok());
    const QString problems = report.problems.join(QLatin1Char('\n'));
    // A fault may lead to more than one problem, so the expected text is looked for in all of them
    // joined.
    EXPECT_TRUE(problems.contains(QString::fromUtf8(GetParam().problem))) << problems.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Verify, FolderFaults,
    testing::Values(FolderFault{"NoDatabase", [](const QString&, const QString& db) { QFile::remove(db); },
                                "中没有 Database.dat"},
                    FolderFault{"NoTree", [](const QString& tree, const QString&) { QFile::remove(tree); },
                                "中没有 tree.xml"},
                    FolderFault{"TreeCutShort",
                                [](const QString& tree, const QString&) {
                                    // The file still exists and begins as XML but breaks off
                                    // early, which sets this case apart from NoTree.
                                    test::writeFileBytes(tree, test::fileBytes(tree).left(200));
                                },
                                "tree.xml 无法读取"},
                    FolderFault{"RecordGone",
                                [](const QString&, const QString& db) {
                                    // The record goes but its node stays in tree.xml, so the
                                    // message can give both the count and the number 7.
                                    test::runSql(db, QStringLiteral("delete from collinfo where id=7"));
                                },
                                "目录中有 1 个藏品在数据库中没有记录（编号 7）"},
                    FolderFault{"DatabaseDamaged",
                                [](const QString&, const QString& db) { test::damageDatabase(db); }, "损坏"},
                    FolderFault{"NotADatabase",
                                [](const QString&, const QString& db) {
                                    // These bytes lack the header of an SQLite file, whereas
                                    // DatabaseDamaged leaves the start of the file whole and so
                                    // gets further.
                                    test::writeFileBytes(db, QByteArray(8192, 'x'));
                                },
                                "不是数据库"}),
    [](const testing::TestParamInfo<FolderFault>& test) { return std::string(test.param.what); });

TEST_F(BackupFixture, AVerifyReportReadsAsTheToolPrintsIt) {
    test::runSql(database(), QStringLiteral("delete from collinfo where id=3"));
    const QJsonObject json =
        QJsonDocument::fromJson(BackupJson::of(CollectionVerifier::folder(collection))).object();
    // The default is the opposite of what is expected, so a missing or mistyped "ok" fails the
    // test. The sound report below uses false for the same reason.
    EXPECT_FALSE(json.value(QStringLiteral("ok")).toBool(true));
    // Stops here on any other size, before at(0) is used below.
    ASSERT_EQ(json.value(QStringLiteral("problems")).toArray().size(), 1);
    EXPECT_TRUE(
        json.value(QStringLiteral("problems")).toArray().at(0).toString().contains(QStringLiteral("编号 3")));

    const QJsonObject sound = QJsonDocument::fromJson(BackupJson::of(VerifyReport{})).object();
    EXPECT_TRUE(sound.value(QStringLiteral("ok")).toBool(false));
    EXPECT_TRUE(sound.value(QStringLiteral("problems")).toArray().isEmpty());
}

} // namespace
} // namespace koravel
