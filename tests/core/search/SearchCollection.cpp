// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/catalogue/CatalogueElement.h"
#include "core/database/SqliteCalls.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/ReadConnection.h"
#include "core/search/TotalsQuery.h"
#include "core/store/CollectionDatabase.h"

#include <vector>

namespace koravel::test {
namespace {

// Builds the collection the search tests share: a catalogue tree held in memory and a database
// file in a temporary folder, tied together only by the record IDs set on the item nodes. The
// constructor fills both, so a derived fixture can run further SQL from its own constructor or
// SetUp. Later calls open the database anew each time, and the totals also index the tree afresh,
// so they see what a test has changed in between.
XmlNode addCategory(XmlNode parent, const QString& name) {
    XmlNode category = parent.appendElement(CatalogueElement::categoryTag());
    category.setAttribute(CatalogueElement::nameAttribute(), name);
    return category;
}

// The ID isn't checked against the records, which lets the tree hold 1 twice and 99 without a
// record.
void addItem(XmlNode category, const QString& name, int id) {
    XmlNode item = category.appendElement(CatalogueElement::itemTag());
    item.setAttribute(CatalogueElement::nameAttribute(), name);
    item.setAttribute(CatalogueElement::idAttribute(), id);
}

// ID, CPBH, CPSL, CPND, CPCZ, CPCC, CPZL, GMSJ, GMJG, CPPX, SZJG, GMDD, BZ. Record 5's era ends in a
// blank; record 6 has no purchase date.
const char* const records =
    "INSERT INTO collinfo (ID, CPBH, CPSL, CPND, CPCZ, CPCC, CPZL, GMSJ, GMJG, CPPX, SZJG, GMDD, BZ) VALUES "
    "(1, 'QH-001', 1, '清代', '瓷', '高 30 厘米', 1.5, '2018-05-20 00:00:00', 12000.5, '上品', 20000, "
    "'北京', "
    "'釉色莹润'),"
    "(2, 'FC-002', 2, '清代', '瓷', '直径 20 厘米', 0.8, '2019-01-01 00:00:00', 3000, '中品', 2500, '上海', "
    "'口沿有冲'),"
    "(3, 'GU-003', 4, '宋', '瓷', '高 10 厘米', 0.2, '2017-01-01 00:00:00', 90000, '上品', 99000, '杭州', "
    "'孤儿记录独有词'),"
    "(4, 'MY-004', 1, '明', '瓷', '口径 15 厘米', 0.3, '2020-07-15 00:00:00', 800, '上品', 1200, "
    "'Hong Kong Sotheby''s', 'Export ware'),"
    "(5, 'BY-005', 1, '清代 ', '玉', '长 6 厘米', 0.05, '2021-03-03 00:00:00', 5000, '上品', 8000, '苏州', "
    "'和田白玉'),"
    "(6, 'TJ-006', 3, '汉', '铜', '直径 12 厘米', 0.4, NULL, 1500, '下品', 1000, '西安', '锈色自然')";

} // namespace

SearchCollection::SearchCollection() {
    catalogue.open(folder.file(QStringLiteral("tree.xml")));
    const XmlNode root = catalogue.topLevelElement();
    const XmlNode porcelain = addCategory(root, QStringLiteral("瓷器"));
    addItem(porcelain, QStringLiteral("青花缠枝莲纹瓶"), 1);
    addItem(porcelain, QStringLiteral("粉彩花鸟盘"), 2);
    // The slash belongs to the name, though it also parts the levels of the paths given to
    // totalsOf.
    addItem(addCategory(porcelain, QStringLiteral("民窑/官窑")), QStringLiteral("Blue Bowl"), 4);
    const XmlNode jade = addCategory(root, QStringLiteral("玉器"));
    addItem(jade, QStringLiteral("白玉佩"), 5);
    addItem(jade, QStringLiteral("青花瓶（复品）"), 1);
    addItem(jade, QStringLiteral("缺记录的碗"), 99);
    addItem(addCategory(root, QStringLiteral("铜器")), QStringLiteral("铜镜"), 6);

    // The tables have to be there before the records are inserted.
    CollectionDatabase::createIfMissing(database);
    runSql(QString::fromUtf8(records));
}

// Walks the tree from a stack, so later siblings are visited before earlier ones, and of two
// categories with one name the later sibling is found. Items of that name are passed over; without
// a match the node returned is empty.
XmlNode SearchCollection::category(const QString& name) const {
    std::vector<XmlNode> open{catalogue.topLevelElement()};
    while (!open.empty()) {
        const XmlNode node = open.back();
        open.pop_back();
        if (CatalogueElement::isCategory(node) && CatalogueElement::name(node) == name)
            return node;
        for (int index = 0; index < node.childCount(); ++index)
            open.push_back(node.child(index));
    }
    return {};
}

void SearchCollection::runSql(const QString& sql) const {
    const SqliteDatabase db = sqlite::openExisting(database);
    sqlite::runScript(db.get(), sql, QStringLiteral("test"));
}

// The path has to name an existing category. For the root, seven item nodes come down to five
// counted records, as 1 stands under two nodes and 99 has none.
CollectionTotals SearchCollection::totalsOf(const QString& categoryPath) const {
    const auto index = CatalogueIndex::build(catalogue);
    ReadConnection connection(database);
    return TotalsQuery::of(connection, index->idsOf(index->itemsOf(index->categoryAt(categoryPath).value())))
        .value();
}

} // namespace koravel::test
