// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"

#include "core/Error.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/exchange/CollectionImport.h"
#include "core/exchange/CsvExport.h"
#include "core/exchange/CsvImportTable.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/ImportJson.h"
#include "core/exchange/ImportMapping.h"
#include "core/exchange/ImportPlan.h"
#include "tests/support/core/ErrorOf.h"

#include <QFile>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::ExchangeCollection;

// Follows CSV text through an import: CsvImportTable splits it into records, ImportMapping assigns
// columns by the header, ImportPlan separates good rows from rejected ones, and
// CollectionImport::apply writes the good ones to the database and the catalogue tree. The tests
// check the plan alone, then apply with a save that succeeds, one that throws and a cancel. For
// the last two, tree and database must end up as they began. The final test exports a whole sample
// and imports it into an empty collection.
ImportPlan planOf(const QString& text) {
    const CsvImportTable table = CsvImportTable::fromText(text, CsvEncoding::Utf8);
    return ImportPlan::of(table, ImportMapping::match(table.header));
}

// The catalogue below a node as text: categories as "[name ...]", items as "name#id" or, with
// ids false, "name".
QString outline(const XmlNode& node, bool ids = true) {
    QStringList parts;
    for (int index = 0; index < node.childCount(); ++index) {
        const XmlNode child = node.child(index);
        // Any child that is not an item is treated as a category and descended into, so nesting
        // shows as nested brackets in document order.
        if (CatalogueElement::kind(child) == ElementKind::Item)
            parts << CatalogueElement::name(child) +
                         (ids ? QStringLiteral("#%1").arg(CatalogueElement::id(child)) : QString());
        else
            parts << QStringLiteral("[%1 %2]").arg(CatalogueElement::name(child), outline(child, ids));
    }
    return parts.join(QLatin1Char(' '));
}

TEST(ImportPlan, ListsTheBadRecordsWithTheLineTheyStartOnAndKeepsTheGoodOnes) {
    const ImportPlan plan = planOf(QStringLiteral("名称,藏品数量,购买价格,购买时间,相关备注\r\n"
                                                  "好的,2,\"1,200.50\",2020/1/5,\r\n"
                                                  "坏的数量,两件,,,\r\n"
                                                  "多行备注,1,abc,2020-02-30,\"一\r\n二\r\n三\"\r\n"
                                                  ",,,,\r\n"
                                                  "小数量,2.5,1e999,,\r\n"
                                                  "\r\n"
                                                  "多一列,1,,,,额外\r\n"
                                                  "最后,3,-7,2024年3月5日,\"没有闭合\r\n"));
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].line, 2);
    EXPECT_EQ(plan.rows[0].name, QStringLiteral("好的"));
    // The indexes are positions in ExchangeFields::all(), not CSV columns: 1 is the quantity, 6
    // the purchase date, 7 the price and 11 the remark.
    EXPECT_EQ(plan.rows[0].fields[1], FieldValue(qint64(2)));
    EXPECT_EQ(plan.rows[0].fields[7], FieldValue(1200.5));
    EXPECT_EQ(plan.rows[0].fields[6], FieldValue(QStringLiteral("2020-01-05 00:00:00")));
    // A column that is present but empty gives an empty text, whereas field 0, whose column is
    // missing from the header, stays unset.
    EXPECT_EQ(plan.rows[0].fields[11], FieldValue(QString()));
    EXPECT_EQ(plan.rows[0].fields[0], FieldValue(std::monostate{}));

    std::vector<std::pair<int, QString>> rejected;
    for (const ImportRejection& rejection : plan.rejected)
        rejected.emplace_back(rejection.line, rejection.reason);
    const std::vector<std::pair<int, QString>> expected{
        {3, QStringLiteral("藏品数量“两件”不是数字")},
        {4, QStringLiteral("购买价格“abc”不是数字；购买时间“2020-02-30”不是日期（应为 YYYY-MM-DD）")},
        {8, QStringLiteral("藏品数量“2.5”不是整数；购买价格“1e999”超出范围")},
        {10, QStringLiteral("比标题行多出 1 列")},
        {11, QStringLiteral("引号没有闭合：这一行起到文件末尾都无法读取")},
    };
    EXPECT_EQ(rejected, expected);
}

// Gives each test a category that already holds one item and a subcategory with another, together
// with snapshots of that state to compare against.
class CollectionImportTest : public testing::Test {
protected:
    void SetUp() override {
        target = collection.addCategory(collection.root(), QStringLiteral("新到"));
        collection.addItem(target, QStringLiteral("原有"), {{QStringLiteral("CPSL"), 1}});
        XmlNode existing = collection.addCategory(target, QStringLiteral("书画"));
        collection.addItem(existing, QStringLiteral("旧画"), {});
        collection.save();
        // Taken after save(), so the bytes are those of the tree on disk, while outlineBefore
        // describes the tree in memory. A failed import could damage either one alone.
        treeBefore = collection.folder.read(QStringLiteral("tree.xml"));
        outlineBefore = outline(collection.root());
    }

    // The save step is passed in so that a test can count it or make it fail. An empty result
    // means the import was cancelled; errors come out as exceptions.
    std::optional<ImportResult> import(const QString& text, const std::function<void()>& save,
                                       const Progress& progress = {}) {
        return CollectionImport::apply(planOf(text), target, collection.databasePath(), save, progress);
    }

    // Looks only at items the tree refers to and gives 0 when there are none; recordCount is what
    // reveals database rows without an item.
    int maxId() const {
        int max = 0;
        for (const ExportItem& item : collection.read().items)
            max = std::max(max, item.id);
        return max;
    }

    ExchangeCollection collection;
    XmlNode target;
    QByteArray treeBefore;
    QString outlineBefore;
    int saves = 0;
    // Really writes the tree besides counting, so the test can reload it from disk afterwards.
    std::function<void()> countingSave = [this] {
        ++saves;
        collection.save();
    };
};

// The first path segment stands for the exported root and is replaced by the chosen category,
// whatever its name. Row one lands in the existing subcategory, row two needs a new one below it,
// and row three has no path and goes directly into the target. The last row has a bad quantity, so
// its category must not be created either.
const QString threeRows = QStringLiteral("路径,名称,藏品数量\r\n"
                                         "任意名/书画,新画,1\r\n"
                                         "任意名/书画/册页,小品,2\r\n"
                                         ",直接放入,3\r\n"
                                         "x/杂项,坏的,多\r\n");

TEST_F(CollectionImportTest, PlacesRowsUnderTheChosenCategoryMakingMissingCategoriesAndSavesOnce) {
    const std::optional<ImportResult> result = import(threeRows, countingSave);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->imported, 3);
    EXPECT_EQ(saves, 1);
    // The new ids are consecutive and follow the row order, so the first one determines the
    // others.
    const int first = result->ids[0];
    EXPECT_EQ(outline(target), QStringLiteral("原有#1 [书画 旧画#2 新画#%1 [册页 小品#%2]] 直接放入#%3")
                                   .arg(first)
                                   .arg(first + 1)
                                   .arg(first + 2));
    EXPECT_EQ(
        ImportJson::of(*result),
        QStringLiteral(R"({"imported":3,"rejected":[{"line":5,"reason":"藏品数量“多”不是数字"}]})").toUtf8());
    // The tree on disk holds the new items with their records.
    CatalogueDocument reloaded;
    // Opening the file anew proves that the save happened after the new items had been added to
    // the tree.
    reloaded.open(collection.treePath());
    EXPECT_EQ(outline(reloaded.topLevelElement()), outline(collection.root()));
    const ExportCollection after = collection.read();
    EXPECT_TRUE(std::all_of(after.items.begin(), after.items.end(),
                            [](const ExportItem& item) { return item.hasRecord; }));
}

TEST_F(CollectionImportTest, AFailedTreeSaveLeavesTreeAndDatabaseAsTheyWere) {
    const int maxBefore = maxId();
    // The callback's own message has to reach the caller unchanged, after the import has undone
    // its work.
    const QString message = test::errorOf([&] {
        import(threeRows, [] { throw Error(QStringLiteral("磁盘已满"));
    });
});
EXPECT_EQ(message, QStringLiteral("磁盘已满"));
EXPECT_EQ(outline(collection.root()), outlineBefore);
EXPECT_EQ(collection.folder.read(QStringLiteral("tree.xml")), treeBefore);
EXPECT_EQ(maxId(), maxBefore);
// Counts table rows directly, since records left behind without a tree item would escape maxId.
EXPECT_EQ(test::ExchangeCollection::recordCount(collection.databasePath()), 2);
}

TEST_F(CollectionImportTest, ACancelLeavesTreeAndDatabaseAsTheyWere) {
    int asked = 0;
    const std::optional<ImportResult> result =
        import(threeRows, countingSave, [&](double) { return ++asked < 2; });
    EXPECT_FALSE(result);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(outline(collection.root()), outlineBefore);
    EXPECT_EQ(test::ExchangeCollection::recordCount(collection.databasePath()), 2);
}

TEST(CsvRoundTrip, ExportThenImportIntoAnEmptyCollectionGivesTheSameItemsFieldsAndCategories) {
    test::SampleCollection sample;
    const ExportCollection original = sample.read();
    const QString file = sample.folder.file(QStringLiteral("全部.csv"));
    ASSERT_TRUE(CsvExport::write(original, file, CsvEncoding::Gb18030));

    ExchangeCollection empty;
    // The encoding is not passed in; read has to recognise GB18030 from the bytes.
    const CsvImportTable table = CsvImportTable::read(file);
    EXPECT_EQ(table.encoding, CsvEncoding::Gb18030);
    const ImportPlan plan = ImportPlan::of(table, ImportMapping::match(table.header));
    EXPECT_TRUE(plan.rejected.empty());
    // Importing into the root makes the root segment of every path disappear, so the categories
    // return at their original depth.
    ASSERT_TRUE(CollectionImport::apply(plan, empty.root(), empty.databasePath(), [&] { empty.save(); }));

    // Ids are left out because the new collection numbers its records itself: the item that had id
    // 9999 cannot be expected to keep it.
    EXPECT_EQ(outline(empty.root(), false), outline(sample.root(), false));
    const ExportCollection imported = empty.read();
    ASSERT_EQ(imported.items.size(), original.items.size());
    for (std::size_t index = 0; index < original.items.size(); ++index) {
        const ExportItem& before = original.items[index];
        const ExportItem& after = imported.items[index];
        EXPECT_EQ(after.name, before.name);
        // ExportItem::category is an index into that collection's own category list, so the paths
        // are compared and not the indexes.
        EXPECT_EQ(imported.categories[std::size_t(after.category)].path,
                  original.categories[std::size_t(before.category)].path);
        for (qsizetype field = 0; field < before.fields.size(); ++field) {
            // An empty text and NULL in a text field both leave the cell empty; a record that
            // was missing comes back with empty texts.
            const bool emptyText = std::holds_alternative<std::monostate>(before.fields[field]) &&
                                   ExchangeFields::all()[field].kind == FieldKind::Text;
            // Numbers compare in their written form: 0.1 + 0.2 is written, and read back, as 0.3.
            const FieldValue expected = emptyText ? FieldValue(QString()) : before.fields[field];
            const FieldKind kind = ExchangeFields::all()[field].kind;
            // Comparing the variant alternatives catches a number that came back as text, which
            // the comparison of written forms below would let through.
            EXPECT_EQ(after.fields[field].index(), expected.index());
            EXPECT_EQ(FieldText::plain(after.fields[field], kind), FieldText::plain(expected, kind))
                << before.name.toStdString() << " " << ExchangeFields::all()[field].column.toStdString();
        }
    }
}

} // namespace
} // namespace koravel
