// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/RecordedItem.h"

#include "core/database/Transaction.h"
#include "core/records/RecordEdit.h"
#include "core/records/StoragePlaces.h"
#include "core/store/CollectionStore.h"

namespace koravel {

// Builds one item's whole record in memory and writes it, together with a small tree of places, in
// a single transaction. The edit starts from what the database holds for the item, takes the
// document first because a valuation refers to its ID, and then gets its marks, measurements,
// provenance, valuations and conditions as complete lists. Places and the first move go straight
// to the database; the second move waits in the edit until write. The commit comes last.
void recordFully(CollectionStore& store, int itemId, qint64 markPictureId) {
    Transaction transaction(store.connection());
    sqlite3* db = store.connection().handle();
    RecordEdit edit = RecordEdit::of(db, itemId);
    const qint64 certificate =
        edit.addDocument(QStringLiteral("鉴定证书.pdf"), QByteArray("%PDF-1.4\n% 鉴定证书\n"));
    ExtendedRecord& record = edit.record;
    // The second mark has 0 where the first has the picture's ID: it is linked to no picture.
    record.marks = {{QStringLiteral("大明宣德年制"), QStringLiteral("年款"), QStringLiteral("书写"),
                     QStringLiteral("外底"), QStringLiteral("六字二行楷书款，外围青花双圈"), markPictureId},
                    {QStringLiteral("玉堂佳器"), QStringLiteral("堂名款"), QStringLiteral("书写"),
                     QStringLiteral("内壁"), QString(), 0}};
    record.measurements = {{QStringLiteral("通高"), 7.2, QStringLiteral("cm")},
                           {QStringLiteral("口径"), 16.1, QStringLiteral("cm")},
                           {QStringLiteral("底径"), 6.3, QStringLiteral("cm")},
                           {QStringLiteral("腹径"), 15.0, QStringLiteral("cm")}};
    // Provenance dates are text, so a bare year such as 1998年 can stand beside a full date;
    // valuations and conditions take a QDate.
    record.provenance = {{QStringLiteral("香港佳士得"), QStringLiteral("1998年"), QStringLiteral("拍卖"),
                          QStringLiteral("佳士得"), QStringLiteral("重要中国瓷器及工艺精品"),
                          QStringLiteral("1021"), 86000.0, QStringLiteral("HKD"), 0},
                         {QStringLiteral("北京潘家园 王氏"),
                          QStringLiteral("2021-03-14"),
                          QStringLiteral("购买"),
                          {},
                          {},
                          {},
                          12800.0,
                          QStringLiteral("CNY"),
                          0}};
    record.valuations = {{QDate(2021, 5, 10), QStringLiteral("李文"), QStringLiteral("市场价"), 20000.0,
                          26000.0, QStringLiteral("CNY"), QStringLiteral("估字 2021-17"), 0},
                         {QDate(2023, 6, 2), QStringLiteral("华夏鉴定中心"), QStringLiteral("保险重置价"),
                          28000.0, 32000.0, QStringLiteral("CNY"), QStringLiteral("HX-2023-0602"),
                          certificate},
                         {QDate(2025, 9, 20), QStringLiteral("嘉德拍卖"), QStringLiteral("拍卖估价"), 30000.0,
                          38000.0, QStringLiteral("CNY"), QStringLiteral("秋拍预展"), 0}};
    record.conditions = {{QDate(2021, 3, 20),
                          QStringLiteral("本人"),
                          QStringLiteral("基本完整"),
                          QStringLiteral("口沿一处小磕"),
                          QStringLiteral("购入时检查"),
                          {markPictureId}},
                         {QDate(2025, 9, 1),
                          QStringLiteral("华夏鉴定中心"),
                          QStringLiteral("基本完整"),
                          QStringLiteral("保存良好"),
                          QStringLiteral("无新伤"),
                          {}}};
    // Parent 0 puts a place at the top. Each returned ID is the parent in the next call, which
    // gives 书房, 博古架, 第二层 from the outside in.
    const qint64 study = StoragePlaces::add(db, 0, QStringLiteral("书房"));
    const qint64 cabinet = StoragePlaces::add(db, study, QStringLiteral("博古架"));
    const qint64 shelf = StoragePlaces::add(db, cabinet, QStringLiteral("第二层"));
    // This move is dated 2021-03-14, the day of the purchase above, and has to precede edit.write,
    // which brings the one of 2025-10-03 to the shelf.
    StoragePlaces::moveItem(db, itemId, StoragePlaces::add(db, 0, QStringLiteral("库房")), QDate(2021, 3, 14),
                            QStringLiteral("入藏"));
    edit.placeId = shelf;
    edit.moveDate = QDate(2025, 10, 3);
    edit.moveReason = QStringLiteral("展陈");
    edit.write(db, itemId);
    transaction.commit();
}

} // namespace koravel
