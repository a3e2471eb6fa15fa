// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/records/RecordsFixture.h"

#include "core/records/ItemDocuments.h"
#include "core/records/RecordEdit.h"
#include "core/records/StoragePlaces.h"
#include "tests/support/core/ErrorOf.h"

namespace koravel {
namespace {

using test::errorOf;

// Checks the cycle of RecordEdit: of() loads an item's record, the test changes it in memory, and
// write() stores it inside committed(). Documents added in between have provisional IDs, which
// links can use at once and which write() replaces by the stored ones. The tests follow those
// links through reordering and removal, check when a changed place counts as a move, and make sure
// that a refused entry leaves nothing behind.
class EditedRecord : public test::RecordsFixture {
protected:
    void write(const RecordEdit& edit) {
        committed([&] { edit.write(db.get(), item); });
    }
};

TEST_F(EditedRecord, AddedDocumentsAreStoredInTheUsersOrderAndTheLinksToThemFollow) {
    RecordEdit edit = RecordEdit::of(db.get(), item);
    // The name is given with a folder on purpose; only 发票.pdf is stored.
    const qint64 invoice = edit.addDocument(QStringLiteral("/tmp/发票.pdf"), QByteArray("%PDF-1.4 invoice"));
    const qint64 certificate = edit.addDocument(QStringLiteral("证书.txt"), QByteArray("鉴定证书"));
    // Provisional IDs are negative, which keeps them apart from 0 for no link, and different from
    // each other, so that each link finds its own document.
    ASSERT_LT(invoice, 0);
    ASSERT_LT(certificate, 0);
    ASSERT_NE(invoice, certificate);
    // The bytes can be read by the provisional ID before anything has been written.
    EXPECT_EQ(edit.documentBytes(db.get(), certificate), QByteArray("鉴定证书"));
    // The invoice was added first but now stands second. The links go by ID and not by position,
    // so they must not change with the order.
    std::swap(edit.record.documents[0], edit.record.documents[1]);
    edit.record.provenance.push_back({QStringLiteral("佳士得"),
                                      QStringLiteral("2001年"),
                                      QStringLiteral("拍卖"),
                                      {},
                                      {},
                                      {},
                                      5000.0,
                                      QStringLiteral("USD"),
                                      invoice});
    edit.record.valuations.push_back({QDate(2024, 1, 2),
                                      QStringLiteral("王"),
                                      QStringLiteral("市场价"),
                                      1000.0,
                                      2000.0,
                                      QStringLiteral("CNY"),
                                      {},
                                      certificate});
    write(edit);

    const ExtendedRecord stored = record(item);
    ASSERT_EQ(stored.documents.size(), 2u);
    EXPECT_EQ(stored.documents[0].file, QStringLiteral("证书.txt"));
    EXPECT_EQ(stored.documents[1].file, QStringLiteral("发票.pdf"));
    EXPECT_EQ(ItemDocuments::bytes(db.get(), stored.documents[1].id), QByteArray("%PDF-1.4 invoice"));
    // The link was set to the provisional ID of the invoice and must now hold the ID of its stored
    // row, the second after the swap.
    EXPECT_EQ(stored.provenance.at(0).documentId, stored.documents[1].id);
    EXPECT_EQ(stored.valuations.at(0).documentId, stored.documents[0].id);
    EXPECT_EQ(value(QStringLiteral("SELECT SZJG FROM collinfo WHERE ID=%1").arg(item)),
              QStringLiteral("2000.0"));
}

TEST_F(EditedRecord, ARemovedDocumentGoesWithItsLinksAndTheOthersStay) {
    RecordEdit first = RecordEdit::of(db.get(), item);
    const qint64 kept = first.addDocument(QStringLiteral("a.txt"), QByteArray("A"));
    const qint64 dropped = first.addDocument(QStringLiteral("b.txt"), QByteArray("B"));
    // The document about to be removed is linked from the provenance, the one that stays from the
    // valuation.
    first.record.provenance.push_back({QStringLiteral("甲"), {}, {}, {}, {}, {}, {}, {}, dropped});
    first.record.valuations.push_back({{}, QStringLiteral("乙"), {}, {}, {}, {}, {}, kept});
    write(first);

    // Loaded afresh, because the stored documents now have real IDs in place of the provisional
    // ones in the first edit.
    RecordEdit second = RecordEdit::of(db.get(), item);
    ASSERT_EQ(second.record.documents.size(), 2u);
    // Only the document is taken out. The provenance entry in the edit still holds its ID, and
    // writing has to turn that link into 0 while keeping the entry.
    second.record.documents.erase(second.record.documents.begin() + 1);
    write(second);

    const ExtendedRecord stored = record(item);
    ASSERT_EQ(stored.documents.size(), 1u);
    EXPECT_EQ(stored.documents[0].file, QStringLiteral("a.txt"));
    EXPECT_EQ(stored.provenance.at(0).documentId, 0);
    EXPECT_EQ(stored.valuations.at(0).documentId, stored.documents[0].id);
}

TEST_F(EditedRecord, AChangedPlaceIsAMoveWithItsDateAndReasonAndAnUnchangedOneIsNone) {
    qint64 study = 0;
    committed([&] { study = StoragePlaces::add(db.get(), 0, QStringLiteral("书房")); });
    RecordEdit edit = RecordEdit::of(db.get(), item);
    edit.placeId = study;
    edit.moveDate = QDate(2025, 6, 1);
    edit.moveReason = QStringLiteral("入藏");
    write(edit);
    // This edit is loaded after the move and written unchanged, so the history must still have one
    // entry.
    write(RecordEdit::of(db.get(), item));

    const ExtendedRecord stored = record(item);
    EXPECT_EQ(stored.placeId, study);
    ASSERT_EQ(stored.moves.size(), 1u);
    EXPECT_EQ(stored.moves[0],
              (LocationMove{QDate(2025, 6, 1), QString(), QStringLiteral("书房"), QStringLiteral("入藏")}));
}

TEST_F(EditedRecord, AnEntryThatCannotBeStoredLeavesEverythingAsItWas) {
    RecordEdit edit = RecordEdit::of(db.get(), item);
    // The document and the mark are valid by themselves; they are there to show that they are
    // undone together with the entry that fails.
    edit.addDocument(QStringLiteral("a.txt"), QByteArray("A"));
    Mark mark;
    mark.text = QStringLiteral("大明宣德年制");
    mark.kind = QStringLiteral("年款");
    edit.record.marks.push_back(mark);
    Valuation reversed;
    // A lower value of 3000 above an upper one of 1000 is what makes the write fail.
    reversed.low = 3000.0;
    reversed.high = 1000.0;
    edit.record.valuations.push_back(reversed);
    const QString before = value(QStringLiteral("SELECT count(*) FROM document"));
    // errorOf returns the error's text, so an empty string would mean that the write went through.
    EXPECT_FALSE(errorOf([&] { write(edit); }).isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM document")), before);
    EXPECT_TRUE(record(item).marks.empty());
}

} // namespace
} // namespace koravel
