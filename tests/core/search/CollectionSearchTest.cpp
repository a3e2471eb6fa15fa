// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/catalogue/CatalogueElement.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/CollectionSearch.h"
#include "core/search/ReadConnection.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace koravel {
namespace {

// Every case runs twice: with the search index, and on a database without one, where every word
// is looked for in collinfo itself. Both must find the same.
class Search : public test::SearchCollection, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            ASSERT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
        }
    }

    std::vector<SearchResult> results(const QString& text, const QString& scope = {}) {
        const SearchQuery query = SearchQuery::parse(text);
        EXPECT_TRUE(query.isValid()) << query.error().toStdString();
        const auto index = CatalogueIndex::build(catalogue);
        ItemRange items = index->allItems();
        if (!scope.isEmpty())
            items = index->itemsOf(index->categoryOf(category(scope)).value());
        ReadConnection connection(database);
        return CollectionSearch::run(connection, *index, query, items).value();
    }

    // The names of the nodes found, in order: every node of the collection has a name of its own.
    QStringList found(const QString& text, const QString& scope = {}) {
        QStringList names;
        for (const SearchResult& result : results(text, scope))
            names << result.name;
        return names;
    }
};

struct Finding {
    const char* query;
    std::vector<const char*> names;
};

QStringList listOf(const std::vector<const char*>& names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

TEST_P(Search, FindsTheNodesOfEveryWordInTreeOrder) {
    const Finding cases[] = {
        // Names only, and a record under two nodes whose names differ.
        {"青花", {"青花缠枝莲纹瓶", "青花瓶（复品）"}},
        {"复品", {"青花瓶（复品）"}},
        {"白玉佩", {"白玉佩"}},
        {"名称:碗", {"缺记录的碗"}},
        // Fields only: a record's match is a match of every node that refers to it.
        {"釉色莹润", {"青花缠枝莲纹瓶", "青花瓶（复品）"}},
        {"和田", {"白玉佩"}},
        {"和田白玉", {"白玉佩"}},
        {"白玉", {"白玉佩"}},
        // One character, two characters.
        {"清", {"青花缠枝莲纹瓶", "粉彩花鸟盘", "白玉佩", "青花瓶（复品）"}},
        {"汉", {"铜镜"}},
        {"上海", {"粉彩花鸟盘"}},
        // Latin letters in either case, in names and fields, long and short.
        {"blue", {"Blue Bowl"}},
        {"BOWL", {"Blue Bowl"}},
        {"bo", {"Blue Bowl"}},
        {"sotheby's", {"Blue Bowl"}},
        {"SOTHEBY", {"Blue Bowl"}},
        {"EX", {"Blue Bowl"}},
        {"qh-001", {"青花缠枝莲纹瓶", "青花瓶（复品）"}},
        // A field word looks in that field only.
        {"年代:清代", {"青花缠枝莲纹瓶", "粉彩花鸟盘", "白玉佩", "青花瓶（复品）"}},
        {"年代:清代 ", {"青花缠枝莲纹瓶", "粉彩花鸟盘", "白玉佩", "青花瓶（复品）"}},
        {"年代:北京", {}},
        {"购买地点:北京", {"青花缠枝莲纹瓶", "青花瓶（复品）"}},
        {"相关备注:冲", {"粉彩花鸟盘"}},
        {"BZ:\"ware export\"", {}},
        {"BZ:\"export ware\"", {"Blue Bowl"}},
        {"尺寸:\"高 30\"", {"青花缠枝莲纹瓶", "青花瓶（复品）"}},
        {"名称:清", {}},
        // Comparisons of numbers and dates.
        {"购买价格>10000", {"青花缠枝莲纹瓶", "青花瓶（复品）"}},
        {"市值价格<=1200", {"Blue Bowl", "铜镜"}},
        {"市值价格<1200", {"铜镜"}},
        {"数量>=2", {"粉彩花鸟盘", "铜镜"}},
        {"GMJG=800", {"Blue Bowl"}},
        {"重量<0.1", {"白玉佩"}},
        {"购买时间>2019-01-01", {"Blue Bowl", "白玉佩"}},
        {"购买时间>=2019-01-01", {"粉彩花鸟盘", "Blue Bowl", "白玉佩"}},
        {"购买时间=2019-01-01", {"粉彩花鸟盘"}},
        {"购买时间<2019-01-01", {"青花缠枝莲纹瓶", "青花瓶（复品）"}},
        // Every word must match.
        {"清代 上海", {"粉彩花鸟盘"}},
        {"瓷 北京", {"青花缠枝莲纹瓶", "青花瓶（复品）"}},
        {"青花 复品", {"青花瓶（复品）"}},
        {"清 购买价格<5000", {"粉彩花鸟盘"}},
        {"缺记录 清", {}},
        // The orphan record is never a result, the node without a record only by its name.
        {"孤儿记录独有词", {}},
        {"宋", {}},
        {"GU-003", {}},
        {"缺记录", {"缺记录的碗"}},
        {"购买价格>50000", {}},
    };
    for (const Finding& each : cases)
        EXPECT_EQ(found(QString::fromUtf8(each.query)), listOf(each.names)) << each.query;
}

TEST_P(Search, AnEmptyQueryFindsEveryNode) {
    EXPECT_EQ(found(QString()), listOf({"青花缠枝莲纹瓶", "粉彩花鸟盘", "Blue Bowl", "白玉佩",
                                        "青花瓶（复品）", "缺记录的碗", "铜镜"}));
}

TEST_P(Search, OnlyCurrentCategoryKeepsToItsSubtree) {
    EXPECT_EQ(found(QStringLiteral("清"), QStringLiteral("瓷器")), listOf({"青花缠枝莲纹瓶", "粉彩花鸟盘"}));
    EXPECT_EQ(found(QStringLiteral("清"), QStringLiteral("玉器")), listOf({"白玉佩", "青花瓶（复品）"}));
    EXPECT_EQ(found(QStringLiteral("瓷"), QStringLiteral("民窑/官窑")), listOf({"Blue Bowl"}));
    EXPECT_EQ(found(QStringLiteral("釉色莹润"), QStringLiteral("玉器")), listOf({"青花瓶（复品）"}));
    EXPECT_EQ(found(QStringLiteral("清"), QStringLiteral("铜器")), QStringList());
}

TEST_P(Search, ResultsCarryIdNameAndCategoryPath) {
    const std::vector<SearchResult> all = results(QStringLiteral("瓷"));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].id, 4);
    EXPECT_EQ(all[2].name, QStringLiteral("Blue Bowl"));
    EXPECT_EQ(all[2].path, QStringLiteral("藏品目录/瓷器/民窑\\/官窑"));
    EXPECT_EQ(all[3].id, 1);
    EXPECT_EQ(all[3].path, QStringLiteral("藏品目录/玉器"));
    EXPECT_EQ(all[3].element, category(QStringLiteral("玉器")).child(1));

    const QJsonObject line = QJsonDocument::fromJson(SearchJson::result(all[2])).object();
    EXPECT_EQ(line, (QJsonObject{{QStringLiteral("id"), 4},
                                 {QStringLiteral("name"), QStringLiteral("Blue Bowl")},
                                 {QStringLiteral("path"), QStringLiteral("藏品目录/瓷器/民窑\\/官窑")}}));
}

// Numbers shared by the items of the tree, blanks around them aside: 5 takes 1's, the orphan 3
// takes 2's (which no item shares then), 4's holds the word itself, 6 and a new 7 have none.
TEST_P(Search, FindsTheItemsWhoseNumberAnotherItemHasToo) {
    runSql(QStringLiteral(
        "UPDATE collinfo SET CPBH=' QH-001 ' WHERE ID=5; UPDATE collinfo SET CPBH='FC-002' "
        "WHERE ID=3; UPDATE collinfo SET CPBH='重复-4' WHERE ID=4; "
        "UPDATE collinfo SET CPBH='' WHERE ID=6; INSERT INTO collinfo (ID, CPBH) VALUES (7, '')"));
    XmlNode bronzes = category(QStringLiteral("铜器"));
    XmlNode item = bronzes.appendElement(CatalogueElement::itemTag());
    item.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("无编号的镜"));
    item.setAttribute(CatalogueElement::idAttribute(), 7);
    const Finding cases[] = {
        {"藏品编号:重复", {"青花缠枝莲纹瓶", "白玉佩", "青花瓶（复品）"}},
        {"编号:重复 玉器", {}},
        {"编号:重复 白玉", {"白玉佩"}},
        {"编号:\"重复\"", {"Blue Bowl"}},
    };
    for (const Finding& each : cases)
        EXPECT_EQ(found(QString::fromUtf8(each.query)), listOf(each.names)) << each.query;
    // Within a category: its items whose number an item anywhere in the catalogue has too.
    EXPECT_EQ(found(QStringLiteral("编号:重复"), QStringLiteral("玉器")),
              listOf({"白玉佩", "青花瓶（复品）"}));
}

TEST_P(Search, StopsWhenAsked) {
    const auto index = CatalogueIndex::build(catalogue);
    ReadConnection connection(database);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(CollectionSearch::run(connection, *index, SearchQuery::parse(QStringLiteral("清")),
                                       index->allItems(), stop.get_token()));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutIndex, Search, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& indexed) {
                             return indexed.param ? "Indexed" : "WithoutIndex";
                         });

} // namespace
} // namespace koravel
