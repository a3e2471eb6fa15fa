// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-cli search over the records beyond the twelve fields, as a user runs it.

#include "tests/cli/CliProcess.h"
#include "tests/core/search/SearchCollection.h"

#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/StoragePlaces.h"
#include "core/search/SearchIndex.h"

#include <QDate>

namespace koravel {
namespace {

using test::Ending;
using test::runCli;

// A mark on record 1 (青花缠枝莲纹瓶, also 青花瓶（复品）), 宣德 in the notes of record 6 (铜镜),
// records 1 and 5 (白玉佩) kept in 书房 › 柜一 and 书房. Run with the index and without one.
class RecordSearchCommand : public test::SearchCollection, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        catalogue.save(folder.file(QStringLiteral("tree.xml")));
        runSql(QStringLiteral("UPDATE collinfo SET BZ = '仿宣德款' WHERE ID = 6"));
        if (GetParam()) {
            ASSERT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
        }
        const SqliteDatabase db = sqlite::openExisting(database);
        Transaction transaction(db.get(), QStringLiteral("test"));
        ExtendedRecords::replaceMarks(db.get(), 1, {{QStringLiteral("大明宣德年制"), {}, {}, {}, {}, 0}});
        const qint64 study = StoragePlaces::add(db.get(), 0, QStringLiteral("书房"));
        StoragePlaces::moveItem(db.get(), 1, StoragePlaces::add(db.get(), study, QStringLiteral("柜一")),
                                QDate(2024, 1, 1), {});
        StoragePlaces::moveItem(db.get(), 5, study, QDate(2024, 1, 1), {});
        transaction.commit();
    }

    QString search(const QStringList& words) {
        const Ending run = runCli(QStringList{QStringLiteral("search"), folder.path()} + words);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return run.output;
    }
};

TEST_P(RecordSearchCommand, SearchAcceptsTheMarksAndLocationPrefixes) {
    EXPECT_EQ(search({QStringLiteral("款识:宣德")}),
              QStringLiteral("1\t藏品目录/瓷器\t青花缠枝莲纹瓶\n1\t藏品目录/玉器\t青花瓶（复品）\n"));
    EXPECT_EQ(search({QStringLiteral("宣德年制")}),
              QStringLiteral("1\t藏品目录/瓷器\t青花缠枝莲纹瓶\n1\t藏品目录/玉器\t青花瓶（复品）\n"));
    EXPECT_EQ(search({QStringLiteral("宣德"), QStringLiteral("--category"), QStringLiteral("藏品目录/铜器")}),
              QStringLiteral("6\t藏品目录/铜器\t铜镜\n"));
    EXPECT_EQ(search({QStringLiteral("位置:书房"), QStringLiteral("玉")}),
              QStringLiteral("5\t藏品目录/玉器\t白玉佩\n"));
    // The shell hands a quoted path over as one word, blanks and all.
    EXPECT_EQ(search({QStringLiteral("位置:书房 › 柜一")}),
              QStringLiteral("1\t藏品目录/瓷器\t青花缠枝莲纹瓶\n1\t藏品目录/玉器\t青花瓶（复品）\n"));

    const Ending unknown = runCli({QStringLiteral("search"), folder.path(), QStringLiteral("款式:宣德")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.errors.contains(QStringLiteral("款识、来源、位置"))) << unknown.errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, RecordSearchCommand, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& indexed) {
                             return indexed.param ? "Indexed" : "WithoutIndex";
                         });

} // namespace
} // namespace koravel
