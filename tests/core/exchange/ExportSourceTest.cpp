// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/CatalogueElement.h"
#include "core/exchange/CollectionExportSource.h"
#include "tests/core/exchange/ExchangeSample.h"
#include "tests/support/core/QStringPrinter.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::SampleCollection;

// Checks that exporting a chosen list of item nodes gives each item the same data as exporting the
// whole catalogue. The result of CollectionExportSource::readItems is reduced to Placed pairs of
// name and category path, so one comparison covers order, repeats and placement. The categories
// must then form a tree with parents first, and the records are matched by name against the full
// export of the same sample.
struct Placed {
    QString name;
    QStringList category;
    bool operator==(const Placed&) const = default;
};

// An item refers to its category by an index into collection.categories, which is resolved to the
// full path here so that the expected values don't depend on the numbering.
std::vector<Placed> placed(const ExportCollection& collection) {
    std::vector<Placed> items;
    for (const ExportItem& item : collection.items)
        items.push_back({item.name, collection.categories[std::size_t(item.category)].path});
    return items;
}

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of Placed.
void PrintTo(const Placed& item, std::ostream* out) {
    *out << item.name.toStdString() << " in " << item.category.join(u'/').toStdString();
}

// A search's results: item nodes from anywhere in the catalogue, in tree order.
TEST(CollectionExportSource, AListOfItemNodesComesWithTheCategoriesOnTheirPathsAndTheirRecords) {
    const SampleCollection sample;
    const XmlNode porcelain = sample.root().child(0);
    const XmlNode dynasties = porcelain.child(1);
    const XmlNode jadeCategory = sample.root().child(2);
    ASSERT_EQ(CatalogueElement::name(dynasties), QStringLiteral("明/清"));
    // The bowl comes first and again last: a repeated node must give a repeated item.
    const std::vector<XmlNode> found{dynasties.child(0), sample.root().child(1), jadeCategory.child(0),
                                     jadeCategory.child(1), dynasties.child(0)};

    const ExportCollection collection = CollectionExportSource::readItems(
        sample.root(), found, sample.databasePath(), QStringLiteral("结果"));
    const QString root = QStringLiteral("藏品目录");
    const QStringList bowlPath{root, QStringLiteral("瓷器"), QStringLiteral("明/清")};
    EXPECT_EQ(placed(collection),
              (std::vector<Placed>{
                  {QStringLiteral("粉彩\"百鹿\"尊, 一对"), bowlPath},
                  {QStringLiteral("鎏金铜佛 😀 𠀀"), {root}},
                  {QStringLiteral("白玉一人口大山水火木金長門言食青龍鼎"), {root, QStringLiteral("玉器")}},
                  {QStringLiteral("失踪的记录"), {root, QStringLiteral("玉器")}},
                  {QStringLiteral("粉彩\"百鹿\"尊, 一对"), bowlPath}}));
    // Five items need four categories: the root, 瓷器, 明/清 and 玉器. 瓷器 holds none of the found items
    // itself and is there as the parent of 明/清.
    ASSERT_EQ(collection.categories.size(), 4u);
    EXPECT_EQ(collection.categories[0].parent, -1);
    for (std::size_t index = 1; index < collection.categories.size(); ++index) {
        const ExportCategory& category = collection.categories[index];
        ASSERT_GE(category.parent, 0);
        ASSERT_LT(std::size_t(category.parent), index) << "a parent comes before its children";
        // For 明/清 the path has three names, and its first two must be the path of 瓷器.
        EXPECT_EQ(collection.categories[std::size_t(category.parent)].path,
                  category.path.mid(0, category.path.size() - 1));
    }

    // The records are those the whole catalogue's export reads.
    const ExportCollection whole = sample.read();
    for (const ExportItem& item : collection.items) {
        const auto same = std::find_if(whole.items.begin(), whole.items.end(),
                                       [&](const ExportItem& other) { return other.name == item.name; });
        ASSERT_NE(same, whole.items.end());
        EXPECT_EQ(item.id, same->id);
        EXPECT_EQ(item.hasRecord, same->hasRecord);
        EXPECT_EQ(item.fields, same->fields);
        EXPECT_EQ(item.pictureCount, same->pictureCount);
    }
    EXPECT_EQ(collection.pictures(sample.bowl).size(), 1);

    // Under another top, what lies outside it is left out.
    const ExportCollection porcelainOnly =
        CollectionExportSource::readItems(porcelain, found, sample.databasePath(), QStringLiteral("瓷器"));
    // Paths still start at 藏品目录 although the top is now 瓷器; only the two bowl entries lie below
    // it.
    EXPECT_EQ(placed(porcelainOnly),
              (std::vector<Placed>{{QStringLiteral("粉彩\"百鹿\"尊, 一对"), bowlPath},
                                   {QStringLiteral("粉彩\"百鹿\"尊, 一对"), bowlPath}}));
}

} // namespace
} // namespace koravel
