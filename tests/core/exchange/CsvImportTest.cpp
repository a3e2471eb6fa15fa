// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"

#include "core/Error.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/catalogue/CategoryPath.h"
#include "core/exchange/CollectionImport.h"
#include "core/exchange/CsvExport.h"
#include "core/exchange/CsvImportTable.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/ImportJson.h"
#include "core/exchange/ImportMapping.h"
#include "core/exchange/ImportPlacement.h"
#include "core/exchange/ImportPlan.h"
#include "core/exchange/ImportRepeats.h"
#include "tests/support/core/ErrorOf.h"

#include <QFile>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::ExchangeCollection;

// Takes CSV text through the import in the order its code needs: a table, a mapping matched from
// the header, a plan of good and refused rows, then nodes in the catalogue and records in the
// database. The plan tests look at rows and reasons, the placement tests at where a path leads,
// and the CollectionImport tests apply plans to an ExchangeCollection and compare tree and
// database before and after. The last test starts from an exported sample instead of written text.
// Trees are compared through outline, so a wrong order of nodes fails just as a wrong place does.
ImportPlan planOf(const QString& text) {
    const CsvImportTable table = CsvImportTable::fromText(text, CsvEncoding::Utf8);
    return ImportPlan::of(table, ImportMapping::match(table.header));
}

// The catalogue below a node as text: categories as "[name ...]", items as "name#id" or, with
// ids false, "name".
QString outline(const XmlNode& node, bool ids = true) {
    // Children are joined in document order, and the node itself is left out: a root that holds 新到
    // with one item 原有 gives "[新到 原有]" without ids, and 新到 alone gives "原有". An empty category
    // keeps the space after its name.
    QStringList parts;
    for (int index = 0; index < node.childCount(); ++index) {
        const XmlNode child = node.child(index);
        // Whatever is not an item is taken as a category and descended into; ids is passed on so
        // that the whole depth is written the same way.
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
    // fields is indexed by field, not by CSV column: counted from 0, 购买价格 is column 2 but field 7.
    // The quoted "1,200.50" loses its thousands comma and becomes 1200.5, and 2020/1/5 is padded
    // and given midnight.
    EXPECT_EQ(plan.rows[0].fields[1], FieldValue(qint64(2)));
    EXPECT_EQ(plan.rows[0].fields[7], FieldValue(1200.5));
    EXPECT_EQ(plan.rows[0].fields[6], FieldValue(QStringLiteral("2020-01-05 00:00:00")));
    // An empty cell under a heading the file has gives an empty text, while field 0, for which
    // this header has no column, stays monostate.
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

// A row without a name would make a blank node; a NUL would cut the name in tree.xml.
TEST(ImportPlan, RefusesARowWithoutANameOrWithANulInItsNameOrPath) {
    // A one-character QString that holds NUL. QString carries its length, so the character passes
    // through arg and reaches the parser instead of ending the text.
    const QString nul(QChar(0));
    const ImportPlan plan = planOf(QStringLiteral("路径,名称,藏品数量\r\n"
                                                  "藏品目录/瓷器,青花碗,1\r\n"
                                                  "藏品目录/瓷器,,1\r\n"
                                                  "藏品目录/瓷器, \u3000 ,1\r\n"
                                                  ",,两件\r\n") +
                                   QStringLiteral("藏品目录/瓷器,青花%1碗,1\r\n").arg(nul) +
                                   QStringLiteral("藏品目录/瓷%1器,盘,1\r\n").arg(nul));
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].name, QStringLiteral("青花碗"));
    EXPECT_EQ(plan.rows[0].path, (QStringList{QStringLiteral("藏品目录"), QStringLiteral("瓷器")}));
    std::vector<std::pair<int, QString>> rejected;
    for (const ImportRejection& rejection : plan.rejected)
        rejected.emplace_back(rejection.line, rejection.reason);
    const std::vector<std::pair<int, QString>> expected{
        {3, QStringLiteral("缺少藏品名称")},
        {4, QStringLiteral("缺少藏品名称")},
        {5, QStringLiteral("缺少藏品名称；藏品数量“两件”不是数字")},
        {6, QStringLiteral("名称中有空字符（NUL）")},
        {7, QStringLiteral("路径中有空字符（NUL）")},
    };
    EXPECT_EQ(rejected, expected);
}

// 藏品目录 ├ 瓷器 ├ 粉彩
//          └ 玉器
class PlacementTest : public testing::Test {
protected:
    // A child of 瓷器 and a sibling beside it give the cases existing categories both inside and
    // outside the chosen one, so that the readings lead to different places.
    PlacementTest() {
        porcelain = collection.addCategory(collection.root(), QStringLiteral("瓷器"));
        collection.addCategory(porcelain, QStringLiteral("粉彩"));
        collection.addCategory(collection.root(), QStringLiteral("玉器"));
    }

    ExchangeCollection collection;
    // A node of collection's document; it is the chosen category in the cases that do not choose
    // the root.
    XmlNode porcelain;
};

// With 瓷器 chosen, the path 玉器/青花 has its first name replaced by the chosen category (瓷器/青花), goes
// below it (瓷器/玉器/青花) or starts at the root (玉器/青花). A path that begins with the chosen category's
// own name uses that name once, so 瓷器/粉彩 does not become 瓷器/瓷器/粉彩.
TEST_F(PlacementTest, AFirstNameThatIsNotTheChosenCategorysIsReadAsTheUserSays) {
    using enum PathReading;
    const struct {
        bool rootChosen;
        PathReading reading;
        const char* path;
        const char* landing;
        bool exists;
    } cases[] = {
        // The chosen category itself, or a path that begins with its name: every reading alike.
        {false, UnderChosen, "", "藏品目录/瓷器", true},
        {false, FromRoot, "瓷器/粉彩", "藏品目录/瓷器/粉彩", true},
        {false, UnderChosen, "瓷器/粉彩", "藏品目录/瓷器/粉彩", true},
        {true, FirstIsChosen, "藏品目录/瓷器", "藏品目录/瓷器", true},
        // Another first name, read three ways.
        {false, FirstIsChosen, "玉器/青花", "藏品目录/瓷器/青花", false},
        {false, UnderChosen, "玉器/青花", "藏品目录/瓷器/玉器/青花", false},
        {false, FromRoot, "玉器/青花", "藏品目录/玉器/青花", false},
        {false, FromRoot, "玉器", "藏品目录/玉器", true},
        {false, FromRoot, "藏品目录/玉器", "藏品目录/玉器", true},
        // Into the root: 瓷器/粉彩 is the existing 瓷器's 粉彩, unless its first name stands for the root.
        {true, UnderChosen, "瓷器/粉彩", "藏品目录/瓷器/粉彩", true},
        {true, FirstIsChosen, "瓷器/粉彩", "藏品目录/粉彩", false},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        // The checks sit on the same source lines for each case, so the trace adds the path,
        // reading and root that tell a failing case from the others.
        SCOPED_TRACE(testing::Message()
                     << c.path << " reading " << int(c.reading) << " root " << c.rootChosen);
        const ImportPlacement placement(c.rootChosen ? collection.root() : porcelain, c.reading);
        EXPECT_EQ(CategoryPath::join(placement.landing(CategoryPath::split(path))),
                  QString::fromUtf8(c.landing));
        // A landing can name a category that is not there yet, as 藏品目录/瓷器/青花 does, so existence is
        // checked apart from the path.
        EXPECT_EQ(placement.exists(CategoryPath::split(path)), c.exists);
    }
    // The reading matters only if it changes the landing. An empty path is 瓷器 itself and 瓷器/青花
    // begins with its name, so neither depends on it. For 藏品目录/瓷器 the readings part: FirstIsChosen
    // leads to 藏品目录/瓷器/瓷器, FromRoot to 藏品目录/瓷器.
    const ImportPlacement placement(porcelain, FirstIsChosen);
    EXPECT_FALSE(placement.readingMatters({}));
    EXPECT_FALSE(placement.readingMatters({QStringLiteral("瓷器"), QStringLiteral("青花")}));
    EXPECT_TRUE(placement.readingMatters({QStringLiteral("藏品目录"), QStringLiteral("瓷器")}));
    EXPECT_EQ(ImportPlacement::readingsFor(porcelain),
              (QList<PathReading>{UnderChosen, FromRoot, FirstIsChosen}));
    // With the root chosen, below the chosen category and from the root are the same place, so
    // FromRoot is not offered. The lists are compared in order.
    EXPECT_EQ(ImportPlacement::readingsFor(collection.root()),
              (QList<PathReading>{UnderChosen, FirstIsChosen}));
}

// Each test starts with 新到 holding 原有 (ID 1) and the category 书画 with 旧画 (ID 2), so with two
// records. The state before the import is kept twice, as the bytes of tree.xml and as an outline
// of the tree in memory, because an import could spoil either without the other.
class CollectionImportTest : public testing::Test {
protected:
    void SetUp() override {
        target = collection.addCategory(collection.root(), QStringLiteral("新到"));
        collection.addItem(target, QStringLiteral("原有"), {{QStringLiteral("CPSL"), 1}});
        XmlNode existing = collection.addCategory(target, QStringLiteral("书画"));
        collection.addItem(existing, QStringLiteral("旧画"), {});
        // The file must be written before treeBefore can be read from it.
        collection.save();
        treeBefore = collection.folder.read(QStringLiteral("tree.xml"));
        outlineBefore = outline(collection.root());
    }

    // Plans the text and applies it with target as the chosen category. The caller supplies save,
    // which lets a test count the calls or make them fail. The optional is empty when progress
    // returned false.
    std::optional<ImportResult> import(const QString& text, const std::function<void()>& save,
                                       const Progress& progress = {},
                                       PathReading reading = PathReading::FirstIsChosen) {
        return CollectionImport::apply(planOf(text), target, reading, collection.databasePath(), save,
                                       progress);
    }

    // The highest ID among the items read back from the collection, or 0 if there are none.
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
    // Captures the fixture, so it writes this test's own tree, and saves tells how often the
    // import called it.
    std::function<void()> countingSave = [this] {
        ++saves;
        collection.save();
    };
};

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
    // The new IDs are consecutive in file order, so the first fixes the other two. It is taken
    // from the result, and the outline then ties each ID to its row and place.
    const int first = result->ids[0];
    EXPECT_EQ(outline(target), QStringLiteral("原有#1 [书画 旧画#2 新画#%1 [册页 小品#%2]] 直接放入#%3")
                                   .arg(first)
                                   .arg(first + 1)
                                   .arg(first + 2));
    // The bytes are compared whole, so the order of keys, the lack of spaces and the unescaped
    // Chinese text are checked too. The two empty arguments are the ignored columns and the
    // repeated numbers.
    EXPECT_EQ(
        ImportJson::of(*result, {}, {}),
        QStringLiteral(
            R"({"ignored_columns":[],"imported":3,"rejected":[{"line":5,"reason":"藏品数量“多”不是数字"}],)"
            R"("repeated_numbers":[]})")
            .toUtf8());
    // The tree on disk holds the new items with their records.
    CatalogueDocument reloaded;
    // Read anew from the file, since the tree in memory would show the new items even if the save
    // had written nothing.
    reloaded.open(collection.treePath());
    EXPECT_EQ(outline(reloaded.topLevelElement()), outline(collection.root()));
    const ExportCollection after = collection.read();
    EXPECT_TRUE(std::all_of(after.items.begin(), after.items.end(),
                            [](const ExportItem& item) { return item.hasRecord; }));
}

// With 新到 chosen, the second row begins with the chosen name and lands in its 书画 under each
// reading, while the other three move. 藏品目录/新到, for one, gives a new 新到 inside the chosen one, a
// new 藏品目录 holding a new 新到, or the chosen 新到 itself.
const QString elsewhere = QStringLiteral("路径,名称\r\n"
                                         "书画,画一\r\n"
                                         "新到/书画,画二\r\n"
                                         "藏品目录/新到,画三\r\n"
                                         "杂项,杂一\r\n");

TEST_F(CollectionImportTest, PlacesRowsWhoseFirstNameIsAnotherAsTheReadingSays) {
    const struct {
        PathReading reading;
        const char* outline;
    } cases[] = {
        {PathReading::FirstIsChosen, "[新到 原有 [书画 旧画 画二] 画一 [新到 画三] 杂一]"},
        {PathReading::UnderChosen, "[新到 原有 [书画 旧画 画一 画二] [藏品目录 [新到 画三]] [杂项 杂一]]"},
        {PathReading::FromRoot, "[新到 原有 [书画 旧画 画二] 画三] [书画 画一] [杂项 杂一]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.reading));
        // A new collection for each reading, because the nodes of one import would stay in the
        // tree and change the next outline.
        ExchangeCollection fresh;
        XmlNode chosen = fresh.addCategory(fresh.root(), QStringLiteral("新到"));
        fresh.addItem(chosen, QStringLiteral("原有"), {});
        fresh.addItem(fresh.addCategory(chosen, QStringLiteral("书画")), QStringLiteral("旧画"), {});
        fresh.save();
        ASSERT_TRUE(CollectionImport::apply(planOf(elsewhere), chosen, c.reading, fresh.databasePath(),
                                            [&] { fresh.save(); }));
        EXPECT_EQ(outline(fresh.root(), false), QString::fromUtf8(c.outline));
        // Two records from the setup and one for each of the four rows.
        EXPECT_EQ(test::ExchangeCollection::recordCount(fresh.databasePath()), 6);
    }
}

// The save throws, and the import has to pass the error on with its message and leave no node or
// record behind. The loop uses one collection for the three readings, so remains of one would also
// upset the checks of the next.
TEST_F(CollectionImportTest, AFailedTreeSaveLeavesTreeAndDatabaseAsTheyWere) {
    const int maxBefore = maxId();
    for (const PathReading reading :
         {PathReading::FirstIsChosen, PathReading::UnderChosen, PathReading::FromRoot}) {
        SCOPED_TRACE(int(reading));
        // The two texts become one file: mid starts just after the first line break of elsewhere
        // and so drops its header, which would otherwise be read as a row.
        const QString message = test::errorOf(
            [&] {
            import(threeRows + elsewhere.mid(elsewhere.indexOf(u'\n') + 1),
                   [] { throw Error(QStringLiteral("磁盘已满"));
            },
            {}, reading);
    });
    EXPECT_EQ(message, QStringLiteral("磁盘已满"));
    EXPECT_EQ(outline(collection.root()), outlineBefore);
    // The throwing save writes nothing, so a difference here would mean that the import had
    // written the file by another way.
    EXPECT_EQ(collection.folder.read(QStringLiteral("tree.xml")), treeBefore);
    EXPECT_EQ(maxId(), maxBefore);
    EXPECT_EQ(test::ExchangeCollection::recordCount(collection.databasePath()), 2);
}
}

// The callback agrees when first asked and refuses the second time, so the cancel comes with the
// import under way. The save must not have been reached, as it would have written the tree to
// disk.
TEST_F(CollectionImportTest, ACancelLeavesTreeAndDatabaseAsTheyWere) {
    int asked = 0;
    const std::optional<ImportResult> result =
        import(threeRows, countingSave, [&](double) { return ++asked < 2; });
    EXPECT_FALSE(result);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(outline(collection.root()), outlineBefore);
    EXPECT_EQ(test::ExchangeCollection::recordCount(collection.databasePath()), 2);
}

// The numbers an import repeats: among its rows, and with the items of the tree (an ID under two
// nodes being one item), not with a record of the recycle bin.
TEST(ImportRepeats, ListsTheNumbersTheFileRepeatsOrTheCatalogueHoldsAlready) {
    ExchangeCollection collection;
    XmlNode porcelain = collection.addCategory(collection.root(), QStringLiteral("瓷器"));
    const int plate = collection.addItem(porcelain, QStringLiteral("粉彩盘"),
                                         {{QStringLiteral("CPBH"), QStringLiteral("FC-1")}});
    collection.addItem(porcelain, QStringLiteral("铜镜"), {{QStringLiteral("CPBH"), QStringLiteral("TJ-1")}});
    collection.addItem(porcelain, QStringLiteral("回收站中的"),
                       {{QStringLiteral("CPBH"), QStringLiteral("RB-1")}});
    // Index 2 is the third child, the item with RB-1. Its node leaves the tree while its record
    // stays in the database, so the row with RB-1 below meets a record but no item.
    porcelain.removeChild(2);
    // A second node with the plate's ID but another name. A search that listed nodes instead of
    // IDs would report two items; the name expected below is that of the node under 瓷器.
    XmlNode second = collection.root().appendElement(CatalogueElement::itemTag());
    second.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("粉彩盘（又一处）"));
    second.setAttribute(CatalogueElement::idAttribute(), plate);

    const ImportPlan plan = planOf(QStringLiteral("名称,藏品编号\r\n"
                                                  "新一, FC-1 \r\n"
                                                  "新二,N-9\r\n"
                                                  "新三,\r\n"
                                                  "新四,N-9\r\n"
                                                  "新五,RB-1\r\n"
                                                  "新六,TJ-2\r\n"));
    const std::vector<RepeatedNumber> repeats =
        ImportRepeats(collection.root(), collection.databasePath()).of(plan);
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[0].number, QStringLiteral("FC-1"));
    EXPECT_EQ(repeats[0].lines, std::vector<int>{2});
    ASSERT_EQ(repeats[0].items.size(), 1u);
    EXPECT_EQ(repeats[0].items[0].id, plate);
    EXPECT_EQ(repeats[0].items[0].name, QStringLiteral("粉彩盘"));
    EXPECT_EQ(repeats[1].number, QStringLiteral("N-9"));
    EXPECT_EQ(repeats[1].lines, (std::vector<int>{3, 5}));
    EXPECT_TRUE(repeats[1].items.empty());
    // The second argument limits how many numbers are spelled out. The count added after a
    // shortened list is that of the whole list, 2, not of the one left out.
    EXPECT_EQ(ImportRepeats::describe(repeats, 5),
              QStringLiteral("FC-1（第 2 行，已有“粉彩盘”）、N-9（第 3、5 行）"));
    EXPECT_EQ(ImportRepeats::describe(repeats, 1), QStringLiteral("FC-1（第 2 行，已有“粉彩盘”） 等 2 个"));
    EXPECT_EQ(ImportJson::of({}, {QStringLiteral("产地")}, repeats),
              QStringLiteral(R"({"ignored_columns":["产地"],"imported":0,"rejected":[],"repeated_numbers":[)"
                             R"({"items":[{"id":%1,"name":"粉彩盘"}],"lines":[2],"number":"FC-1"},)"
                             R"({"items":[],"lines":[3,5],"number":"N-9"}]})")
                  .arg(plate)
                  .toUtf8());
}

// The file is written as GB18030, which can encode the whole of Unicode, so names with characters
// outside GBK survive. The reader is not told the encoding and has to find it.
TEST(CsvRoundTrip, ExportThenImportIntoAnEmptyCollectionGivesTheSameItemsFieldsAndCategories) {
    test::SampleCollection sample;
    const ExportCollection original = sample.read();
    const QString file = sample.folder.file(QStringLiteral("全部.csv"));
    ASSERT_TRUE(CsvExport::write(original, file, CsvEncoding::Gb18030));

    ExchangeCollection empty;
    const CsvImportTable table = CsvImportTable::read(file);
    EXPECT_EQ(table.encoding, CsvEncoding::Gb18030);
    const ImportPlan plan = ImportPlan::of(table, ImportMapping::match(table.header));
    EXPECT_TRUE(plan.rejected.empty());
    // This reading takes the first name of a path as the root, so a path exported without the
    // root's name would lose a level here and the outlines would differ.
    ASSERT_TRUE(CollectionImport::apply(plan, empty.root(), PathReading::FirstIsChosen, empty.databasePath(),
                                        [&] { empty.save(); }));

    EXPECT_EQ(outline(empty.root(), false), outline(sample.root(), false));
    const ExportCollection imported = empty.read();
    // The loop indexes both lists, so their sizes must agree first. Items are paired by position,
    // which makes their order part of the check.
    ASSERT_EQ(imported.items.size(), original.items.size());
    for (std::size_t index = 0; index < original.items.size(); ++index) {
        const ExportItem& before = original.items[index];
        const ExportItem& after = imported.items[index];
        EXPECT_EQ(after.name, before.name);
        // category is an index into the categories of its own collection, so the paths behind the
        // two indexes are compared, not the numbers.
        EXPECT_EQ(imported.categories[std::size_t(after.category)].path,
                  original.categories[std::size_t(before.category)].path);
        // Only a text field may turn NULL into an empty text; in a field of another kind NULL must
        // come back as monostate.
        for (qsizetype field = 0; field < before.fields.size(); ++field) {
            // An empty text and NULL in a text field both leave the cell empty; a record that
            // was missing comes back with empty texts.
            const bool emptyText = std::holds_alternative<std::monostate>(before.fields[field]) &&
                                   ExchangeFields::all()[field].kind == FieldKind::Text;
            // Numbers compare in their written form: 0.1 + 0.2 is written, and read back, as 0.3.
            const FieldValue expected = emptyText ? FieldValue(QString()) : before.fields[field];
            const FieldKind kind = ExchangeFields::all()[field].kind;
            // The type held is checked apart from the written form, because a whole number and a
            // double of the same value can be written alike.
            EXPECT_EQ(after.fields[field].index(), expected.index());
            EXPECT_EQ(FieldText::plain(after.fields[field], kind), FieldText::plain(expected, kind))
                << before.name.toStdString() << " " << ExchangeFields::all()[field].column.toStdString();
        }
    }
}

} // namespace
} // namespace koravel
