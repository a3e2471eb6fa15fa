// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/CategoryPath.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/CatalogueIndexCache.h"

namespace koravel {
namespace {

using Catalogue = test::SearchCollection;

// Checks the index that flattens the catalogue tree into numbered categories and items. Items are
// numbered in tree order, so a category with everything below it is one range of item numbers, and
// paths of escaped names lead to a category and back. The tests build the index from the shared
// sample catalogue, from one subtree, from a file written by hand and from an extremely deep one.
// The last ones cover the cache, which hands out the same index until it is invalidated and can
// serve a single category from an index of its subtree.
TEST_F(Catalogue, PathsNameEveryCategoryFromTheRoot) {
    const auto index = CatalogueIndex::build(catalogue);
    const struct {
        const char* path;
        const char* category;
    } cases[] = {
        {"藏品目录", "藏品目录"},
        {"藏品目录/瓷器", "瓷器"},
        {"藏品目录/瓷器/民窑\\/官窑", "民窑/官窑"},
        {"藏品目录/铜器", "铜器"},
    };
    // Each path is followed both ways: to a category, compared with the one found through its
    // element, and from that category back to the same text.
    for (const auto& each : cases) {
        const std::optional<int> found = index->categoryAt(QString::fromUtf8(each.path));
        ASSERT_TRUE(found) << each.path;
        EXPECT_EQ(*found, index->categoryOf(category(QString::fromUtf8(each.category)))) << each.path;
        EXPECT_EQ(index->pathOf(*found), QString::fromUtf8(each.path));
    }
    // In turn: an empty path, one that leaves out the root, a slash inside a name without its
    // escape, a trailing slash that adds an empty name, and a path that ends at an item instead of
    // a category.
    for (const char* path : {"", "瓷器", "藏品目录/瓷器/民窑/官窑", "藏品目录/瓷器/", "藏品目录/玉器/白玉佩"})
        EXPECT_FALSE(index->categoryAt(QString::fromUtf8(path))) << path;
}

TEST_F(Catalogue, APathNamesTheFirstOfNamesakes) {
    XmlNode root = catalogue.topLevelElement();
    // The twins are appended after the original 瓷器, so three categories now share one path.
    for (int copy = 0; copy < 2; ++copy) {
        XmlNode twin = root.appendElement(CatalogueElement::categoryTag());
        twin.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("瓷器"));
    }
    const auto index = CatalogueIndex::build(catalogue);
    // The first child of the root is the original, and it is the one the path must find.
    EXPECT_EQ(index->categoryAt(QStringLiteral("藏品目录/瓷器")), index->categoryOf(root.child(0)));
}

TEST(CategoryPath, EscapesSlashesAndBackslashesInNames) {
    // The empty last name shows up in the path only as the slash at its end.
    const QStringList names{QStringLiteral("藏品目录"), QStringLiteral("a/b"), QStringLiteral("c\\d"),
                            QString()};
    const QString path = CategoryPath::join(names);
    // Read as plain text, a/b becomes a\/b and c\d becomes c\\d. The backslash needs its own
    // escape, or split could not tell it from one that escapes a slash.
    EXPECT_EQ(path, QStringLiteral("藏品目录/a\\/b/c\\\\d/"));
    EXPECT_EQ(CategoryPath::split(path), names);
}

TEST_F(Catalogue, SubtreesAreRangesOfItemsWithTheirIdsOnce) {
    const auto index = CatalogueIndex::build(catalogue);
    // Seven items but six IDs, because ID 1 stands under two categories and is listed once.
    EXPECT_EQ(index->idsOf(index->allItems()), (std::vector<int>{1, 2, 4, 5, 6, 99}));
    EXPECT_EQ(index->ids(), (std::vector<int>{1, 2, 4, 5, 6, 99}));
    // The number of a category comes from its element; the range then covers the items of its
    // whole subtree.
    const ItemRange jade = index->itemsOf(*index->categoryOf(category(QStringLiteral("玉器"))));
    EXPECT_EQ(jade.size(), 3);
    EXPECT_EQ(index->itemName(jade.first), QStringLiteral("白玉佩"));
    // The IDs come in ascending order, not in tree order: the item with ID 1 is the second in this
    // category.
    EXPECT_EQ(index->idsOf(jade), (std::vector<int>{1, 5, 99}));
    EXPECT_EQ(index->itemCategory(jade.first), index->categoryOf(category(QStringLiteral("玉器"))));
}

TEST_F(Catalogue, TheIdsOfASmallSubtreeOfALargeCatalogueAreSortedOnce) {
    XmlNode many = catalogue.topLevelElement().appendElement(CatalogueElement::categoryTag());
    // IDs 500 down to 101 make 400 more items, none sharing an ID with the sample, and their
    // descending order means that tree order cannot pass for sorted order.
    for (int id = 500; id > 100; --id) {
        XmlNode item = many.appendElement(CatalogueElement::itemTag());
        item.setAttribute(CatalogueElement::idAttribute(), id);
    }
    const auto index = CatalogueIndex::build(catalogue);
    // Only three items out of more than four hundred are asked for, and the answer must still be
    // sorted and free of the added IDs.
    EXPECT_EQ(index->idsOf(index->itemsOf(*index->categoryOf(category(QStringLiteral("玉器"))))),
              (std::vector<int>{1, 5, 99}));
    EXPECT_EQ(index->idsOf(index->allItems()).size(), 6u + 400u);
}

// What a category's table and totals read of an index: its items with their IDs, names and paths.
QStringList itemsOfCategory(const CatalogueIndex& index, int category) {
    QStringList items;
    // The range is half open: end is one past the last item. The final value of each line tells
    // whether the item sits directly in the category; it is a comparison and not a number, because
    // two indexes may number the same category differently.
    const ItemRange range = index.itemsOf(category);
    for (int item = range.first; item < range.end; ++item)
        items << QStringLiteral("%1 %2 %3 %4")
                     .arg(index.itemName(item))
                     .arg(index.itemId(item))
                     .arg(index.pathOf(index.itemCategory(item).value()))
                     .arg(index.itemCategory(item) == category);
    return items;
}

TEST_F(Catalogue, AnIndexOfOneSubtreeGivesItsCategoryWhatTheWholeOneGives) {
    const auto whole = CatalogueIndex::build(catalogue);
    for (const char* name : {"藏品目录", "瓷器", "民窑/官窑", "铜器", "玉器"}) {
        SCOPED_TRACE(name);
        const XmlNode element = category(QString::fromUtf8(name));
        // Built from the element alone, yet it must agree with the whole index on everything
        // compared below.
        const auto subtree = CatalogueIndex::buildUnder(element);
        // The category is looked up in each index separately, as a number from one means nothing
        // in the other.
        const std::optional<int> inWhole = whole->categoryOf(element);
        const std::optional<int> inSubtree = subtree->categoryOf(element);
        ASSERT_TRUE(inWhole);
        ASSERT_TRUE(inSubtree);
        // The path still starts at the root of the catalogue, although the subtree index begins
        // further down.
        EXPECT_EQ(subtree->pathOf(*inSubtree), whole->pathOf(*inWhole));
        EXPECT_EQ(itemsOfCategory(*subtree, *inSubtree), itemsOfCategory(*whole, *inWhole));
        EXPECT_EQ(subtree->idsOf(subtree->itemsOf(*inSubtree)), whole->idsOf(whole->itemsOf(*inWhole)));
    }
}

TEST(CatalogueIndex, FollowsAFileWrittenByHand) {
    test::TempFolder folder;
    // Text and a comment between the elements, an item without a usable ID, an item that holds an
    // item, and a second top-level element, which the tree does not show.
    folder.write(QStringLiteral("tree.xml"),
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?><CollFload Name=\"根\">text<!-- note --><Coll "
                 "Name=\"甲\" ID=\"1\"/>"
                 "<Coll Name=\"乙\" ID=\"x\"/><Coll Name=\"丙\" ID=\"3\"><Coll "
                 "Name=\"丁\" ID=\"4\"/></Coll><Other Name=\"戊\"><Coll Name=\"己\" "
                 "ID=\"6\"/></Other></CollFload><CollFload Name=\"外\"/>");
    CatalogueDocument document;
    document.open(folder.file(QStringLiteral("tree.xml")));
    const auto index = CatalogueIndex::build(document);
    // Stops here on a wrong count, as the checks below go through the items one by one.
    ASSERT_EQ(index->itemCount(), 5);
    // An unusable ID reads as 0. 丙 is an item itself and also a step in the path of 丁, which it
    // holds, and 戊 counts as a category in spite of its different tag.
    const QStringList expected{QStringLiteral("甲 1 根"), QStringLiteral("乙 0 根"),
                               QStringLiteral("丙 3 根"), QStringLiteral("丁 4 根/丙"),
                               QStringLiteral("己 6 根/戊")};
    QStringList items;
    for (int item = 0; item < index->itemCount(); ++item)
        items << QStringLiteral("%1 %2 %3")
                     .arg(index->itemName(item))
                     .arg(index->itemId(item))
                     .arg(index->pathOf(index->itemCategory(item).value()));
    EXPECT_EQ(items, expected);
    // The index covers the first top-level element only.
    EXPECT_FALSE(index->categoryAt(QStringLiteral("外")));
}

TEST(CatalogueIndex, WalksCategoriesNestedAHundredThousandDeep) {
    // Deep enough that a walk calling itself once per level would be likely to exhaust the stack.
    constexpr int depth = 100'000;
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    for (int level = 0; level < depth; ++level)
        bytes += "<CollFload Name=\"层\">";
    bytes += "<Coll Name=\"底\" ID=\"9\"/>";
    for (int level = 0; level < depth; ++level)
        bytes += "</CollFload>";
    test::TempFolder folder;
    folder.write(QStringLiteral("tree.xml"), bytes);
    CatalogueDocument document;
    document.open(folder.file(QStringLiteral("tree.xml")));
    const auto index = CatalogueIndex::build(document);
    ASSERT_EQ(index->itemCount(), 1);
    EXPECT_EQ(index->categoryCount(), depth);
    // Category 0 is the outermost and depth - 1 the innermost. Both ranges hold the single item,
    // since a range takes in everything below its category.
    EXPECT_EQ(index->itemsOf(0).size(), 1);
    EXPECT_EQ(index->itemsOf(depth - 1).size(), 1);
    // One character for each of the 100000 names and 99999 slashes between them make 199999.
    EXPECT_EQ(index->pathOf(index->itemCategory(0).value()).size(), 2 * depth - 1);
}

TEST_F(Catalogue, TheCacheBuildsOnceAndAgainAfterAChange) {
    CatalogueIndexCache cache(catalogue);
    const auto first = cache.current();
    // The pointers are compared: the second call must return the very same index, not an equal
    // one.
    EXPECT_EQ(cache.current(), first);
    XmlNode item = category(QStringLiteral("铜器")).appendElement(CatalogueElement::itemTag());
    item.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("铜炉"));
    item.setAttribute(CatalogueElement::idAttribute(), 7);
    // Comes after the change to the tree, so that the next index is built from the finished item.
    cache.invalidate();
    const auto second = cache.current();
    // An index already handed out does not follow the change, so whoever holds it can go on
    // reading its seven items.
    EXPECT_EQ(first->itemCount(), 7);
    EXPECT_EQ(second->itemCount(), 8);
    // Items count from 0, so the eighth has number 7; it comes last because 铜器 ends the tree.
    EXPECT_EQ(second->itemName(7), QStringLiteral("铜炉"));
}

TEST_F(Catalogue, TheCacheHoldsACategoryInTheWholeIndexWhenThereIsOneAndElseInItsSubtreesOwn) {
    CatalogueIndexCache cache(catalogue);
    const XmlNode bronze = category(QStringLiteral("铜器"));
    // No whole index has been asked for yet, so the cache gives one of this subtree, which does
    // not count as the current index.
    const auto subtree = cache.holding(bronze);
    EXPECT_FALSE(cache.isCurrent(subtree));
    // The index contains nothing outside 铜器: its total equals the range of that category.
    EXPECT_EQ(subtree->itemCount(), subtree->itemsOf(*subtree->categoryOf(bronze)).size());
    EXPECT_EQ(cache.holding(bronze), subtree);
    const auto whole = cache.current();
    EXPECT_TRUE(cache.isCurrent(whole));
    // Once the whole index exists it is preferred to the subtree's own.
    EXPECT_EQ(cache.holding(bronze), whole);
    cache.invalidate();
    EXPECT_FALSE(cache.isCurrent(whole));
    // Invalidating drops the subtree's index as well. The old one is still held here, so a new
    // index cannot happen to have its address.
    EXPECT_NE(cache.holding(bronze), subtree);
}

} // namespace
} // namespace koravel
