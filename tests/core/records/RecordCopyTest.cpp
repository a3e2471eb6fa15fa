// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/records/RecordsFixture.h"

#include "core/records/ItemDocuments.h"
#include "core/records/StoragePlaces.h"
#include "core/store/CollectionStore.h"

#include <QDate>

#include <algorithm>

namespace koravel {
namespace {

// Checks that copying an item through CollectionStore::copyItem also copies its extended record,
// with links that lead to the copy's own pictures and documents. Since the copy's IDs differ from
// the original's, linksByPlace() replaces them by positions, after which the two records can be
// compared as a whole. The tests then look at real IDs, stored bytes and the columns of collinfo,
// which that comparison cannot show. The second test covers an item without any records.
class RecordCopyTest : public test::RecordsFixture {
protected:
    // The record with every link to a picture or document given as its place among the item's
    // own (1 for the first), and the documents without their IDs: what a copy must have alike.
    ExtendedRecord linksByPlace(int itemId) const {
        ExtendedRecord dump = record(itemId);
        std::vector<qint64> documents;
        // Moves the IDs aside in the order of the documents and leaves 0 behind. This must happen
        // before the links are translated, because documentPlace looks them up in this list.
        for (DocumentInfo& document : dump.documents)
            documents.push_back(std::exchange(document.id, 0));
        const auto documentPlace = [&](qint64& id) {
            // With documents 7 and 9, a link to 9 becomes 2. No link, or one to another item's
            // document, becomes -1, so a copy still linked to the original's document differs from
            // the original.
            const auto found = std::find(documents.begin(), documents.end(), id);
            id = found == documents.end() ? -1 : found - documents.begin() + 1;
        };
        const auto picturePlace = [&](qint64& id) {
            // Knows only the first two pictures, which are the ones these tests link to; any other
            // ID, including 0, becomes -1.
            id = id == pictureOf(itemId, 0) ? 1 : id == pictureOf(itemId, 1) ? 2 : -1;
        };
        for (Mark& mark : dump.marks)
            picturePlace(mark.pictureId);
        for (Provenance& entry : dump.provenance)
            documentPlace(entry.documentId);
        for (Valuation& valuation : dump.valuations)
            documentPlace(valuation.documentId);
        // The lambda takes each ID by reference, so the list is rewritten in place and keeps its
        // order.
        for (ConditionCheck& check : dump.conditions)
            std::for_each(check.pictureIds.begin(), check.pictureIds.end(), picturePlace);
        return dump;
    }
};

TEST_F(RecordCopyTest, ACopyHasEveryRecordOfTheOriginalLinkedToItsOwnPicturesAndDocuments) {
    // Both IDs are needed inside the lambda for the links, and the certificate's again afterwards
    // to tell the copy's document from the original's.
    qint64 certificate = 0;
    qint64 invoice = 0;
    committed([&] {
        certificate =
            ItemDocuments::add(db.get(), item, QStringLiteral("证书.pdf"), QByteArray("%PDF-1.4 证书"));
        invoice =
            ItemDocuments::add(db.get(), item, QStringLiteral("发票.jpg"), QByteArray("\xFF\xD8\xFF发票"));
        // One mark is linked to the second picture and one to none, so both kinds of link have to
        // survive the copy.
        ExtendedRecords::replaceMarks(
            db.get(), item,
            {{QStringLiteral("大明宣德年制"), QStringLiteral("年款"), QStringLiteral("书写"),
              QStringLiteral("底部"), QStringLiteral("宣德年间"), pictureOf(item, 1)},
             {QStringLiteral("御制"), QStringLiteral("铭文"), {}, {}, {}, 0}});
        ExtendedRecords::replaceMeasurements(db.get(), item,
                                             {{QStringLiteral("通高"), 30.5, QStringLiteral("cm")},
                                              {QStringLiteral("口径"), 160, QStringLiteral("mm")}});
        Provenance auction;
        auction.source = QStringLiteral("张氏旧藏");
        auction.kind = QStringLiteral("拍卖");
        auction.house = QStringLiteral("佳士得");
        auction.lot = QStringLiteral("108");
        auction.price = 52000;
        auction.currency = QStringLiteral("HKD");
        auction.documentId = invoice;
        ExtendedRecords::replaceProvenance(db.get(), item, {auction});
        // The newer valuation has the higher figure and the document link. Its upper value of
        // 12000, not the 1000 of 2020, is what the market value must show.
        ExtendedRecords::replaceValuations(
            db.get(), item,
            {{QDate(2020, 1, 1),
              QStringLiteral("甲"),
              QStringLiteral("市场价"),
              800,
              1000,
              QStringLiteral("CNY"),
              {},
              0},
             {QDate(2023, 6, 1), QStringLiteral("乙"), QStringLiteral("保险重置价"), 9000, 12000,
              QStringLiteral("CNY"), QStringLiteral("第 3 号"), certificate}});
        ExtendedRecords::replaceConditions(db.get(), item,
                                           {{QDate(2022, 3, 3),
                                             QStringLiteral("丙"),
                                             QStringLiteral("基本完整"),
                                             QStringLiteral("良好"),
                                             QStringLiteral("口沿小磕"),
                                             {pictureOf(item, 0), pictureOf(item, 1)}}});
        // The study is added first but moved to last, so the history has two moves and the current
        // place is the study.
        const qint64 study = StoragePlaces::add(db.get(), 0, QStringLiteral("书房"));
        StoragePlaces::moveItem(db.get(), item, StoragePlaces::add(db.get(), 0, QStringLiteral("库房")),
                                QDate(2021, 1, 1), QStringLiteral("入库"));
        StoragePlaces::moveItem(db.get(), item, study, QDate(2022, 2, 2), QStringLiteral("陈列"));
    });

    // The store is given the path and not the fixture's connection, while the checks below read
    // the copy through db; the copy therefore has to be in the file.
    CollectionStore store(databasePath());
    const int copy = store.copyItem(item);

    EXPECT_EQ(linksByPlace(copy), linksByPlace(item));
    const ExtendedRecord copied = record(copy);
    ASSERT_EQ(copied.documents.size(), 2u);
    // linksByPlace() wiped the IDs, so only this shows that the copy has a document row of its
    // own.
    EXPECT_NE(copied.documents[0].id, certificate);
    EXPECT_EQ(ItemDocuments::bytes(db.get(), copied.documents[0].id), QByteArray("%PDF-1.4 证书"));
    EXPECT_EQ(ItemDocuments::bytes(db.get(), copied.documents[1].id), QByteArray("\xFF\xD8\xFF发票"));
    // The same position as in the original, but among the copy's pictures.
    EXPECT_EQ(copied.marks[0].pictureId, pictureOf(copy, 1));
    EXPECT_EQ(copied.valuations[1].documentId, copied.documents[0].id);
    // The market value and the condition come from the newest valuation and check, as the
    // original's do.
    const QString fields = QStringLiteral("SELECT SZJG || '/' || CPPX FROM collinfo WHERE ID=%1");
    // SQLite writes a REAL joined to text with its decimal part, hence 12000.0.
    EXPECT_EQ(value(fields.arg(copy)), QStringLiteral("12000.0/基本完整"));
    EXPECT_EQ(value(fields.arg(copy)), value(fields.arg(item)));
    // The original keeps its own.
    EXPECT_EQ(record(item).documents[0].id, certificate);
    EXPECT_EQ(record(item).marks[0].pictureId, pictureOf(item, 1));
}

TEST_F(RecordCopyTest, ACopyOfAnItemWithoutRecordsHasNone) {
    CollectionStore store(databasePath());
    // Equal to a default record: no entries, no documents, no place and no moves.
    EXPECT_EQ(record(store.copyItem(other)), ExtendedRecord());
}

} // namespace
} // namespace koravel
