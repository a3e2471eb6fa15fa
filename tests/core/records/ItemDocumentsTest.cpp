// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/records/RecordsFixture.h"

#include "core/database/SqliteCalls.h"
#include "core/records/ItemDocuments.h"
#include "tests/support/core/ErrorOf.h"

#include <sqlite3.h>

#include <random>

namespace koravel {
namespace {

using test::errorOf;

// Bytes of every value, zeros included, as a scanned report would hold.
QByteArray randomBytes(qsizetype size, unsigned seed) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    // Left unfilled because the loop writes each byte; the cast there keeps the low eight bits of
    // each random number.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

// Adds document helpers to the records fixture, which supplies the database, the two items and the
// wrappers that run work in a transaction and commit it or roll it back.
class Documents : public test::RecordsFixture {
protected:
    // Adds in a transaction of its own and carries the new id out of the lambda by reference, so
    // the document is already committed when the caller uses the id.
    qint64 add(int itemId, const QString& name, const QByteArray& bytes) {
        qint64 id = 0;
        committed([&] { id = ItemDocuments::add(db.get(), itemId, name, bytes); });
        return id;
    }

    // Keeps the order list() returns, which the reordering tests compare.
    std::vector<qint64> idsOf(int itemId) const {
        std::vector<qint64> ids;
        for (const DocumentInfo& document : ItemDocuments::list(db.get(), itemId))
            ids.push_back(document.id);
        return ids;
    }
};

TEST_F(Documents, AreStoredAsTheirBytesAndReadBackEqual) {
    // Three megabytes and 17 odd bytes, so that the length is no round multiple of a block size.
    const QByteArray scan = randomBytes(3 * 1024 * 1024 + 17, 7);
    const QByteArray certificate = QByteArray("%PDF-1.4\n") + randomBytes(5000, 8);
    const qint64 scanId = add(item, QStringLiteral("鉴定报告.bin"), scan);
    const qint64 certificateId = add(item, QStringLiteral("证书.pdf"), certificate);
    const qint64 invoiceId = add(item, QStringLiteral("发票.txt"), QByteArray("购于 2019 年"));
    const qint64 emptyId = add(other, QStringLiteral("空.txt"), QByteArray());

    // Read only after the later adds, so that storing another document must not have disturbed it.
    EXPECT_EQ(ItemDocuments::bytes(db.get(), scanId), scan);
    EXPECT_EQ(ItemDocuments::bytes(db.get(), certificateId), certificate);
    EXPECT_TRUE(ItemDocuments::bytes(db.get(), emptyId).isEmpty());
    // Read again through another connection, as another part of the program would.
    const SqliteDatabase again = sqlite::openExisting(databasePath());
    // A second connection sees only what was committed, so this also shows that the data left the
    // first one.
    EXPECT_EQ(ItemDocuments::bytes(again.get(), scanId), scan);

    // In the order of adding. The last size counts UTF-8 bytes, not characters: four Chinese
    // characters at three bytes each would be 12, but here there are three, so 9, plus four digits
    // and two spaces make 15.
    const std::vector<DocumentInfo> expected{
        {scanId, QStringLiteral("鉴定报告.bin"), QStringLiteral("application/octet-stream"), scan.size()},
        {certificateId, QStringLiteral("证书.pdf"), QStringLiteral("application/pdf"), certificate.size()},
        {invoiceId, QStringLiteral("发票.txt"), QStringLiteral("text/plain"), 15}};
    EXPECT_EQ(ItemDocuments::list(db.get(), item), expected);
    EXPECT_EQ(record(item).documents, expected);
    // The empty document belongs to the other item and must appear only there.
    EXPECT_EQ(idsOf(other), std::vector<qint64>{emptyId});
}

TEST_F(Documents, AreReorderedAndRemovedInOneCallWhichClearsTheLinksToThoseRemoved) {
    const qint64 first = add(item, QStringLiteral("a.txt"), QByteArray("a"));
    const qint64 second = add(item, QStringLiteral("b.txt"), QByteArray("b"));
    const qint64 third = add(item, QStringLiteral("c.txt"), QByteArray("c"));
    // One link goes to the document about to be removed and one to a document that stays but
    // moves, so the two outcomes can be told apart.
    Provenance bought;
    bought.documentId = second;
    Valuation valued;
    valued.documentId = third;
    committed([&] {
        ExtendedRecords::replaceProvenance(db.get(), item, {bought});
        ExtendedRecords::replaceValuations(db.get(), item, {valued});
    });

    // The list is the complete new state: its order becomes the documents' order, and a document
    // left out, here the second, is deleted.
    committed([&] { ItemDocuments::replace(db.get(), item, {third, first}); });
    EXPECT_EQ(idsOf(item), (std::vector<qint64>{third, first}));
    // 0 stands for no document. The provenance entry itself remains; only its link is cleared.
    EXPECT_EQ(record(item).provenance.at(0).documentId, 0);
    // Moving a document doesn't change its id, so the link to the third one holds.
    EXPECT_EQ(record(item).valuations.at(0).documentId, third);
    // Asks the table directly, since a row merely detached from the item would also be missing
    // from the list.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM document WHERE ID=%1").arg(second)),
              QStringLiteral("0"));

    // Added after a reordering: the last.
    const qint64 fourth = add(item, QStringLiteral("d.txt"), QByteArray("d"));
    EXPECT_EQ(idsOf(item), (std::vector<qint64>{third, first, fourth}));
}

TEST_F(Documents, ARolledBackAddOrRemovalLeavesThemAsTheyWere) {
    const qint64 kept = add(item, QStringLiteral("a.txt"), QByteArray("a"));
    // The empty list removes both the committed document and the one just added, so the rollback
    // has to undo an insertion and a deletion together.
    rolledBack([&] {
        ItemDocuments::add(db.get(), item, QStringLiteral("b.txt"), QByteArray("b"));
        ItemDocuments::replace(db.get(), item, {});
    });
    EXPECT_EQ(idsOf(item), std::vector<qint64>{kept});
    // The content must come back as well as the entry in the list.
    EXPECT_EQ(ItemDocuments::bytes(db.get(), kept), QByteArray("a"));
}

TEST_F(Documents, AreRefusedWithAClearMessage) {
    const qint64 foreign = add(other, QStringLiteral("a.txt"), QByteArray("a"));
    const QByteArray large = randomBytes(4000, 9);
    // Lowers SQLite's limit on the length of a value for this connection, so 4000 bytes are
    // already too many and no huge file is needed. It comes after the first add.
    sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, 3000);
    // errorOf() takes each exception inside the block, so the transaction goes on to commit. The
    // checks after it then show that a refused call left nothing behind.
    committed([&] {
        const QString notTheItems = errorOf([&] { ItemDocuments::replace(db.get(), item, {foreign}); });
        EXPECT_TRUE(notTheItems.contains(QStringLiteral("编号 %1 的附件不属于这件藏品").arg(foreign)))
            << notTheItems.toStdString();
        // A name of a single space counts as no name.
        const QString unnamed =
            errorOf([&] { ItemDocuments::add(db.get(), item, QStringLiteral(" "), "x"); });
        EXPECT_TRUE(unnamed.contains(QStringLiteral("没有文件名"))) << unnamed.toStdString();
        const QString tooLarge =
            errorOf([&] { ItemDocuments::add(db.get(), item, QStringLiteral("扫描.tif"), large); });
        EXPECT_TRUE(tooLarge.contains(QStringLiteral("文件“扫描.tif”太大"))) << tooLarge.toStdString();
        // There is no item 999, and the message must give that number.
        const QString noRecord =
            errorOf([&] { ItemDocuments::add(db.get(), 999, QStringLiteral("a.txt"), "x"); });
        EXPECT_TRUE(noRecord.contains(QStringLiteral("编号 999"))) << noRecord.toStdString();
    });
    EXPECT_TRUE(idsOf(item).empty());
    // The refused replace() must not have moved or deleted the other item's document.
    EXPECT_EQ(idsOf(other), std::vector<qint64>{foreign});
    // Reading an unknown id is an error and not empty bytes, which would look like an empty
    // document.
    const QString missing = errorOf([&] { ItemDocuments::bytes(db.get(), 4242); });
    EXPECT_TRUE(missing.contains(QStringLiteral("没有编号为 4242 的附件"))) << missing.toStdString();
}

} // namespace
} // namespace koravel
