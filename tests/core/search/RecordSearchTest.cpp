// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/StoragePlaces.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/CollectionSearch.h"
#include "core/search/ReadConnection.h"
#include "core/search/SearchIndex.h"

#include <QStringList>

#include <functional>

namespace koravel {
namespace {

// The small collection with records beyond the twelve fields: marks and provenance on record 1
// (青花缠枝莲纹瓶, also under 青花瓶（复品）) and record 4 (Blue Bowl), a mark on the orphan
// record 3, and places 书房 › 柜一 › 第二层 (record 1), 书房 (record 5, 白玉佩) and 库房
// (record 2, 粉彩花鸟盘). Record 6 (铜镜) names 宣德 in its notes only.
//
// Every case runs with the search index and without one, where the entries are looked for in
// their own tables: both must find the same.
class RecordSearch : public test::SearchCollection, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        runSql(QStringLiteral("UPDATE collinfo SET BZ = '仿宣德款' WHERE ID = 6"));
        if (GetParam()) {
            ASSERT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
        }
        write([&](sqlite3* db) {
            ExtendedRecords::replaceMarks(
                db, 1,
                {{QStringLiteral("大明宣德年制"), QStringLiteral("年款"), QStringLiteral("书写"),
                  QStringLiteral("底部"), QStringLiteral("宣德年间官窑款"), 0}});
            ExtendedRecords::replaceMarks(
                db, 4, {{QStringLiteral("Qianlong Seal"), QStringLiteral("印章"), {}, {}, {}, 0}});
            ExtendedRecords::replaceMarks(db, 3, {{QStringLiteral("孤儿款识"), {}, {}, {}, {}, 0}});
            Provenance bought;
            bought.source = QStringLiteral("张氏旧藏");
            bought.kind = QStringLiteral("拍卖");
            bought.house = QStringLiteral("佳士得");
            bought.sale = QStringLiteral("春季拍卖会");
            ExtendedRecords::replaceProvenance(db, 1, {bought});
            Provenance london;
            london.source = QStringLiteral("Private Collection, London");
            ExtendedRecords::replaceProvenance(db, 4, {london});
            study = StoragePlaces::add(db, 0, QStringLiteral("书房"));
            const qint64 cabinet = StoragePlaces::add(db, study, QStringLiteral("柜一"));
            const qint64 shelf = StoragePlaces::add(db, cabinet, QStringLiteral("第二层"));
            store = StoragePlaces::add(db, 0, QStringLiteral("库房"));
            StoragePlaces::moveItem(db, 1, shelf, QDate(2024, 1, 1), {});
            StoragePlaces::moveItem(db, 5, study, QDate(2024, 1, 1), {});
            StoragePlaces::moveItem(db, 2, store, QDate(2024, 1, 1), {});
        });
    }

    void TearDown() override {
        // The changes went through the index, which stayed whole and current.
        if (GetParam()) {
            const SqliteDatabase db = sqlite::openExisting(database);
            EXPECT_TRUE(SearchIndex::isCurrent(db.get()));
        }
    }

    // As the editor's confirm and the places manager write: in one transaction.
    void write(const std::function<void(sqlite3*)>& change) const {
        const SqliteDatabase db = sqlite::openExisting(database);
        Transaction transaction(db.get(), QStringLiteral("test"));
        change(db.get());
        transaction.commit();
    }

    QStringList found(const QString& text) {
        const SearchQuery query = SearchQuery::parse(text);
        EXPECT_TRUE(query.isValid()) << query.error().toStdString();
        const auto index = CatalogueIndex::build(catalogue);
        ReadConnection connection(database);
        const std::vector<SearchResult> results =
            CollectionSearch::run(connection, *index, query, index->allItems()).value();
        QStringList names;
        for (const SearchResult& result : results)
            names << result.name;
        return names;
    }

    qint64 study = 0;
    qint64 store = 0;
};

QStringList names(std::initializer_list<const char*> list) {
    QStringList all;
    for (const char* name : list)
        all << QString::fromUtf8(name);
    return all;
}

struct Finding {
    const char* query;
    QStringList names;
};

const QStringList vase = names({"青花缠枝莲纹瓶", "青花瓶（复品）"});

TEST_P(RecordSearch, FindsTheMarksProvenanceAndLocationOfTheRecords) {
    const Finding cases[] = {
        // A plain word finds a mark as written, its reading and its place, and the notes still.
        {"宣德", names({"青花缠枝莲纹瓶", "青花瓶（复品）", "铜镜"})},
        {"大明宣德年制", vase},
        {"官窑款", vase},
        {"底部", vase},
        {"qianlong", names({"Blue Bowl"})},
        {"SEAL", names({"Blue Bowl"})},
        // The marks only: not the notes that hold the same word.
        {"款识:宣德", vase},
        {"款识:宣德年", vase},
        {"款识铭文:宣德", vase},
        {"款识：seal", names({"Blue Bowl"})},
        {"款识:仿宣德款", {}},
        {"款识:张氏", {}},
        {"BZ:宣德", names({"铜镜"})},
        // Provenance: from whom, the auction house, the sale.
        {"张氏旧藏", vase},
        {"佳士得", vase},
        {"来源:春季", vase},
        {"来源:london", names({"Blue Bowl"})},
        {"来源:宣德", {}},
        // The location: any name on the path of the place, and the path itself.
        {"位置:书房", names({"青花缠枝莲纹瓶", "白玉佩", "青花瓶（复品）"})},
        {"存放位置:柜一", vase},
        {"位置:第二层", vase},
        {"位置:\"书房 › 柜一\"", vase},
        {"位置:库房", names({"粉彩花鸟盘"})},
        {"位置:宣德", {}},
        {"书房", names({"青花缠枝莲纹瓶", "白玉佩", "青花瓶（复品）"})},
        // Combined with the twelve fields, the name and one another.
        {"位置:书房 玉", names({"白玉佩"})},
        {"位置:书房 年代:清代", names({"青花缠枝莲纹瓶", "白玉佩", "青花瓶（复品）"})},
        {"宣德 位置:书房", vase},
        {"款识:宣德 复品", names({"青花瓶（复品）"})},
        {"款识:宣德 来源:佳士得 购买价格>10000", vase},
        {"位置:库房 款识:宣德", {}},
        // An orphan record's mark is never a result.
        {"孤儿款识", {}},
    };
    for (const Finding& each : cases)
        EXPECT_EQ(found(QString::fromUtf8(each.query)), each.names) << each.query;
}

TEST_P(RecordSearch, FollowsTheRecordsAsTheyChange) {
    write([&](sqlite3* db) {
        ExtendedRecords::replaceMarks(db, 1, {});
        ExtendedRecords::replaceMarks(db, 2, {{QStringLiteral("大清康熙年制"), {}, {}, {}, {}, 0}});
        Provenance gift;
        gift.source = QStringLiteral("李氏所赠");
        ExtendedRecords::replaceProvenance(db, 1, {gift});
    });
    EXPECT_EQ(found(QStringLiteral("款识:宣德")), QStringList());
    EXPECT_EQ(found(QStringLiteral("大明宣德")), QStringList());
    EXPECT_EQ(found(QStringLiteral("宣德")), names({"铜镜"}));
    EXPECT_EQ(found(QStringLiteral("康熙年制")), names({"粉彩花鸟盘"}));
    EXPECT_EQ(found(QStringLiteral("来源:李氏所赠")), vase);
    EXPECT_EQ(found(QStringLiteral("佳士得")), QStringList());

    write([&](sqlite3* db) { ExtendedRecords::removeAll(db, 4); });
    EXPECT_EQ(found(QStringLiteral("qianlong")), QStringList());
    EXPECT_EQ(found(QStringLiteral("london")), QStringList());
}

TEST_P(RecordSearch, FindsAMovedItemWhereItIsNow) {
    write([&](sqlite3* db) {
        StoragePlaces::moveItem(db, 2, study, QDate(2024, 6, 1), QStringLiteral("整理"));
    });
    EXPECT_EQ(found(QStringLiteral("位置:书房")),
              names({"青花缠枝莲纹瓶", "粉彩花鸟盘", "白玉佩", "青花瓶（复品）"}));
    EXPECT_EQ(found(QStringLiteral("位置:库房")), QStringList());
    write([&](sqlite3* db) { StoragePlaces::moveItem(db, 5, 0, QDate(2024, 6, 2), {}); });
    EXPECT_EQ(found(QStringLiteral("位置:书房")), names({"青花缠枝莲纹瓶", "粉彩花鸟盘", "青花瓶（复品）"}));
}

TEST_P(RecordSearch, FindsTheItemsOfARenamedPlaceUnderTheNewNameOnly) {
    write([&](sqlite3* db) { StoragePlaces::rename(db, study, QStringLiteral("画室")); });
    EXPECT_EQ(found(QStringLiteral("位置:画室")), names({"青花缠枝莲纹瓶", "白玉佩", "青花瓶（复品）"}));
    EXPECT_EQ(found(QStringLiteral("画室")), names({"青花缠枝莲纹瓶", "白玉佩", "青花瓶（复品）"}));
    EXPECT_EQ(found(QStringLiteral("位置:\"画室 › 柜一\"")), vase);
    EXPECT_EQ(found(QStringLiteral("位置:书房")), QStringList());
    EXPECT_EQ(found(QStringLiteral("书房")), QStringList());
}

// The index is filled two records a step (IDs 1 and 2 first); between the first and the second
// step the program changes the marks of items on both sides of what is filled so far.
TEST_P(RecordSearch, IsFilledStepByStepAndFollowsTheChangesMadeBetweenTheSteps) {
    runSql(QStringLiteral("DROP TABLE IF EXISTS collsearch"));
    int steps = 0;
    const auto changeBetween = [&](const SearchIndex::Progress&) {
        if (++steps > 1)
            return;
        write([&](sqlite3* db) {
            ExtendedRecords::replaceMarks(db, 1, {{QStringLiteral("乾隆年制"), {}, {}, {}, {}, 0}});
            ExtendedRecords::replaceMarks(db, 4, {});
            ExtendedRecords::replaceMarks(db, 5, {{QStringLiteral("子冈款识"), {}, {}, {}, {}, 0}});
        });
    };
    ASSERT_EQ(SearchIndex::ensure(database, {}, 2, changeBetween), SearchIndex::State::Rebuilt);
    EXPECT_GT(steps, 1);
    EXPECT_EQ(found(QStringLiteral("款识:乾隆年制")), vase);
    EXPECT_EQ(found(QStringLiteral("大明宣德")), QStringList());
    EXPECT_EQ(found(QStringLiteral("子冈款识")), names({"白玉佩"}));
    EXPECT_EQ(found(QStringLiteral("qianlong")), QStringList());
    EXPECT_EQ(found(QStringLiteral("佳士得")), vase);
    runSql(
        QStringLiteral("INSERT INTO collrecordsearch(collrecordsearch, rank) VALUES ('integrity-check', 1)"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, RecordSearch, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& indexed) {
                             return indexed.param ? "Indexed" : "WithoutIndex";
                         });

} // namespace
} // namespace koravel
