// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/KilledChild.h"
#include "tests/core/exchange/ExchangeSample.h"

#include "core/backup/CatalogueItems.h"
#include "core/backup/DeletedItemNames.h"
#include "core/backup/OrphanRecords.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/collection/CollectionOpening.h"
#include "core/exchange/ImportJournal.h"
#include "core/exchange/ImportRecords.h"

#include <QFile>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::ExchangeCollection;

// The records of an import committed, and the journal not told that the tree holds them: as a
// kill leaves them between the commit and the end of the import.
std::vector<int> committedRecords(const QString& databasePath, int count) {
    ImportRecords records(databasePath);
    std::vector<int> ids;
    for (int index = 0; index < count; ++index)
        ids.push_back(records.add(QList<FieldValue>(12, std::monostate{})));
    records.commit();
    return ids;
}

// The one record the tree refers to is kept, and so is the one whose item was deleted since; the
// record of an import that never reached the tree goes. Nothing is noted afterwards.
TEST(ImportJournal, KeepsWhatTheTreeHoldsOrADeletionNotedAndRemovesTheRest) {
    ExchangeCollection collection;
    collection.addItem(collection.root(), QStringLiteral("原有"), {});
    collection.save();
    const std::vector<int> ids = committedRecords(collection.databasePath(), 3);
    XmlNode item = collection.root().appendElement(CatalogueElement::itemTag());
    item.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("导入的"));
    item.setAttribute(CatalogueElement::idAttribute(), ids[0]);
    collection.save();
    DeletedItemNames::note(collection.databasePath(), {{ids[1], QStringLiteral("导入后删除的")}});

    const ImportJournal::Settled settled = ImportJournal::settle(collection.folder.path());
    EXPECT_EQ(settled.kept, 2);
    EXPECT_EQ(settled.removed, 1);
    EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 3);
    const std::vector<OrphanRecord> orphans =
        OrphanRecords::list(collection.databasePath(), CatalogueItems::idsOfFile(collection.treePath()));
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].id, ids[1]);
    EXPECT_EQ(orphans[0].name, QStringLiteral("导入后删除的"));
    const ImportJournal::Settled again = ImportJournal::settle(collection.folder.path());
    EXPECT_EQ(again.kept + again.removed, 0);
}

// Which records a cut import left cannot be told without the tree: they stay.
TEST(ImportJournal, DecidesNothingWhileTreeXmlDoesNotLoad) {
    ExchangeCollection collection;
    collection.save();
    committedRecords(collection.databasePath(), 2);
    const QByteArray broken("<?xml version=\"1.0\"?><CollFload Name=\"藏品目录\">");
    collection.folder.write(QStringLiteral("tree.xml"), broken);
    const ImportJournal::Settled settled = ImportJournal::settle(collection.folder.path());
    EXPECT_EQ(settled.kept + settled.removed, 0);
    EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 2);

    collection.save();
    EXPECT_EQ(ImportJournal::settle(collection.folder.path()).removed, 2);
    EXPECT_EQ(ExchangeCollection::recordCount(collection.databasePath()), 0);
}

// A collection with two items and a file of twenty rows to import into its root. An import killed
// at any of its steps, then settled as every opening settles it, leaves the collection as it was
// or with every row imported: never a record without its item, so importing again doubles nothing.
class KilledImport : public testing::Test {
protected:
    static constexpr int rows = 20;

    void SetUp() override {
        collection.addItem(collection.root(), QStringLiteral("原有一"),
                           {{QStringLiteral("CPBH"), QStringLiteral("Y-1")}});
        collection.addItem(collection.root(), QStringLiteral("原有二"), {});
        collection.save();
        QString csv = QStringLiteral("路径,名称,藏品编号\r\n");
        for (int row = 1; row <= rows; ++row)
            csv += QStringLiteral("藏品目录/新到,导入%1,N-%1\r\n").arg(row);
        files.write(QStringLiteral("in.csv"), csv.toUtf8());
        treeBefore = collection.folder.read(QStringLiteral("tree.xml"));
        databaseBefore = collection.folder.read(QStringLiteral("Database.dat"));
    }

    enum class State { Before, Whole, Mixed };

    State state() const {
        const std::set<int> inTree = CatalogueItems::idsOfFile(collection.treePath());
        if (!OrphanRecords::list(collection.databasePath(), inTree).empty())
            return State::Mixed;
        const int records = ExchangeCollection::recordCount(collection.databasePath());
        if (records == 2 && collection.folder.read(QStringLiteral("tree.xml")) == treeBefore)
            return State::Before;
        return records == 2 + rows && inTree.size() == std::size_t(2 + rows) ? State::Whole : State::Mixed;
    }

    void restoreBefore() const {
        QFile::remove(collection.folder.file(QStringLiteral("Database.dat-journal")));
        collection.folder.write(QStringLiteral("tree.xml"), treeBefore);
        collection.folder.write(QStringLiteral("Database.dat"), databaseBefore);
    }

    ExchangeCollection collection;
    test::TempFolder files;
    QByteArray treeBefore;
    QByteArray databaseBefore;
};

TEST_F(KilledImport, AtEveryStepLeavesTheCollectionAsItWasOrWhole) {
    int before = 0;
    int whole = 0;
    for (int dieAt = 1;; ++dieAt) {
        SCOPED_TRACE(testing::Message() << "killed at step " << dieAt);
        const test::ChildEnd end = test::waitFor(
            KORAVEL_IMPORT_LOOP,
            {collection.folder.path(), files.file(QStringLiteral("in.csv")), QString::number(dieAt)});
        ASSERT_TRUE(end.started);
        if (!end.killed) {
            ASSERT_EQ(end.exitCode, 0);
            EXPECT_EQ(state(), State::Whole);
            break;
        }
        CollectionOpening::settleRestore(collection.folder.path());
        const State found = state();
        ASSERT_NE(found, State::Mixed);
        (found == State::Before ? before : whole)++;
        restoreBefore();
    }
    // Killed while the records went in, and before the tree's save; after the save.
    EXPECT_GE(before, rows);
    EXPECT_GE(whole, 1);
}

} // namespace
} // namespace koravel
