// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-cli summary and search as a user runs them, over the hand-made collection whose totals
// the core tests work out.

#include "tests/cli/CliProcess.h"
#include "tests/core/search/SearchCollection.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

using test::Ending;
using test::runCli;

// Runs the built program as a separate process against a collection folder on disk and checks its
// exit code, standard output and standard error. The fixture writes the category tree into that
// folder before each test, next to the database that runSql changes. Successful runs are checked
// as JSON or as the tab-separated text a user reads, and refused ones by their exit code and
// message.
class FindCommands : public test::SearchCollection {
protected:
    // The program is another process and sees only what is on disk, so the tree held in memory
    // must be saved before a run.
    void SetUp() override { catalogue.save(folder.file(QStringLiteral("tree.xml"))); }
};

TEST_F(FindCommands, SummaryGivesTheTotalsOfTheRootOrOfTheCategoryAsked) {
    const Ending root = runCli({QStringLiteral("summary"), folder.path(), QStringLiteral("--json")});
    ASSERT_EQ(root.exitCode, 0) << root.errors.toStdString();
    // Malformed output parses to an empty object, whose numbers read as 0, so the non-zero totals
    // below fail instead of passing unnoticed.
    const QJsonObject all = QJsonDocument::fromJson(root.output.toUtf8()).object();
    EXPECT_EQ(all.value(QStringLiteral("category")).toString(), QStringLiteral("藏品目录"));
    EXPECT_EQ(all.value(QStringLiteral("items")).toInt(), 5);
    EXPECT_EQ(all.value(QStringLiteral("missing")).toInt(), 1);
    EXPECT_EQ(all.value(QStringLiteral("cost")).toDouble(), 22300.5);
    // Gain is value less cost: the location buckets in the next test add up to a value of 32,700,
    // and 32,700 - 22,300.5 = 10,399.5.
    EXPECT_EQ(all.value(QStringLiteral("gain")).toDouble(), 10399.5);

    // The category is named by its full path from the root, and the answer repeats that path.
    const Ending copper = runCli({QStringLiteral("summary"), folder.path(), QStringLiteral("--category"),
                                  QStringLiteral("藏品目录/铜器"), QStringLiteral("--json")});
    ASSERT_EQ(copper.exitCode, 0) << copper.errors.toStdString();
    const QJsonObject one = QJsonDocument::fromJson(copper.output.toUtf8()).object();
    EXPECT_EQ(one.value(QStringLiteral("category")).toString(), QStringLiteral("藏品目录/铜器"));
    EXPECT_EQ(one.value(QStringLiteral("items")).toInt(), 1);
    EXPECT_EQ(one.value(QStringLiteral("cost")).toDouble(), 1500);

    const Ending text = runCli({QStringLiteral("summary"), folder.path()});
    EXPECT_TRUE(text.output.contains(QStringLiteral("购买合计 / cost:\t22,300.50")))
        << text.output.toStdString();
}

TEST_F(FindCommands, SummaryByLocationSumsEachStoragePlaceWhenAskedFor) {
    // Place 2 lies inside place 1, so records 1 and 5 are in the cabinet and record 6 directly in
    // the study.
    runSql(QStringLiteral(
        "INSERT INTO place (ID, parent, seq, name) VALUES (1, NULL, 0, '书房'), (2, 1, 0, '柜一');"
        "INSERT INTO itemplace (collid, placeid) VALUES (1, 2), (5, 2), (6, 1);"));
    // The places are already recorded here, so the missing key shows that the option decides, not
    // a lack of data.
    const Ending plain = runCli({QStringLiteral("summary"), folder.path(), QStringLiteral("--json")});
    ASSERT_EQ(plain.exitCode, 0) << plain.errors.toStdString();
    EXPECT_FALSE(
        QJsonDocument::fromJson(plain.output.toUtf8()).object().contains(QStringLiteral("by_location")));

    const Ending json = runCli({QStringLiteral("summary"), folder.path(), QStringLiteral("--by-location"),
                                QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.errors.toStdString();
    const QJsonObject places = QJsonDocument::fromJson(json.output.toUtf8())
                                   .object()
                                   .value(QStringLiteral("by_location"))
                                   .toObject();
    // A place counts only what is kept directly in it: the study has 1 item, not 3. The buckets
    // add up to the root's totals: 2 + 1 + 2 = 5 items, and 17,000.5 + 1,500 + 3,800 = 22,300.5 in
    // cost.
    const auto bucket = [](qint64 items, double cost, double value) {
        return QJsonObject{{QStringLiteral("items"), items},
                           {QStringLiteral("cost"), cost},
                           {QStringLiteral("value"), value}};
    };
    // Items 2 and 4 are kept nowhere recorded; 99 has no record.
    EXPECT_EQ(places, (QJsonObject{{QStringLiteral("书房 › 柜一"), bucket(2, 17000.5, 28000)},
                                   {QStringLiteral("书房"), bucket(1, 1500, 1000)},
                                   {QString(), bucket(2, 3800, 3700)}}));

    const Ending text = runCli({QStringLiteral("summary"), folder.path(), QStringLiteral("--by-location")});
    EXPECT_TRUE(text.output.contains(
        QStringLiteral("按存放位置 / by location:\n  （未定位置）\t2\t3,800.00\t3,700.00\n"
                       "  书房\t1\t1,500.00\t1,000.00\n")))
        << text.output.toStdString();
}

TEST_F(FindCommands, SearchListsTheNodesFoundInTreeOrder) {
    const Ending run =
        runCli({QStringLiteral("search"), folder.path(), QStringLiteral("青花"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QStringList names;
    // With --json each node found is an object on its own line, so the lines are parsed one by
    // one. An empty output skips the loop and fails at the list of names.
    for (const QString& line : run.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QJsonObject found = QJsonDocument::fromJson(line.toUtf8()).object();
        // Record 1 hangs in the tree twice under different names, and the search reports both
        // nodes with the same id.
        EXPECT_EQ(found.value(QStringLiteral("id")).toInt(), 1) << line.toStdString();
        names << found.value(QStringLiteral("name")).toString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("青花缠枝莲纹瓶"), QStringLiteral("青花瓶（复品）")}));

    const Ending limited = runCli({QStringLiteral("search"), folder.path(), QStringLiteral("青花"),
                                   QStringLiteral("--category"), QStringLiteral("藏品目录/玉器")});
    ASSERT_EQ(limited.exitCode, 0) << limited.errors.toStdString();
    // Comparing the whole output also proves that the node outside this category is left out.
    EXPECT_EQ(limited.output, QStringLiteral("1\t藏品目录/玉器\t青花瓶（复品）\n"));
}

TEST_F(FindCommands, ABadSearchOrAMissingCategoryIsRefusedWithAMessage) {
    const Ending bad = runCli({QStringLiteral("search"), folder.path(), QStringLiteral("颜色:红")});
    // A search that cannot be understood ends with 2, while a well-formed request for a category
    // that does not exist ends with 1.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.errors.contains(QStringLiteral("没有“颜色”这个字段；可以查找的字段有：名称、编号")))
        << bad.errors.toStdString();
    // 65 characters is one more than the longest word allowed.
    const Ending tooLong = runCli({QStringLiteral("search"), folder.path(), QString(65, u'x')});
    EXPECT_EQ(tooLong.exitCode, 2);
    EXPECT_TRUE(tooLong.errors.contains(QStringLiteral("太长：一个词最多 64 个字符")))
        << tooLong.errors.toStdString();
    EXPECT_TRUE(tooLong.output.isEmpty());
    const Ending missing = runCli({QStringLiteral("summary"), folder.path(), QStringLiteral("--category"),
                                   QStringLiteral("藏品目录/书画")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.errors.contains(QStringLiteral("藏品目录/书画"))) << missing.errors.toStdString();
    // The option stands last with no path after it, which counts as wrong usage and not as a
    // missing category.
    const Ending noValue = runCli({QStringLiteral("summary"), folder.path(), QStringLiteral("--category")});
    EXPECT_EQ(noValue.exitCode, 2);
}

} // namespace
} // namespace koravel
