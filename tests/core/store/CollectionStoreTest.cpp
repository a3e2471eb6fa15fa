// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/CollectionStore.h"

#include "core/Error.h"
#include "core/database/Transaction.h"
#include "core/picture/PicturePreview.h"
#include "core/store/ItemChoices.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/core/store/StoredItem.h"
#include "tests/support/core/ErrorOf.h"
#include "tests/support/core/Unprivileged.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace koravel {
namespace {

using test::CollectionFolder;
using test::PictureFixtures;
using test::StoredItem;

// Tests CollectionStore on real SQLite files. Changes mostly go through the store, and the results
// are read back through it or as raw column values on a separate connection, which sees a change
// once it is committed. Where nothing may change, a dump of the whole database is taken before and
// after. Pictures are often added to items 7 and 8 without any collinfo row, since the store
// accepts pictures for an item ID alone. The later tests replace the file by one of version 0 to
// see how the store behaves before, after and without an upgrade.
ItemRecord filledRecord() {
    return {QStringLiteral("QH-001"),     2,     QStringLiteral("清朝"), QStringLiteral("瓷器"),
            QStringLiteral("高 30 厘米"), 1.5,   QDate(2020, 2, 29),     12000.5,
            QStringLiteral("上品"),       30000, QStringLiteral("北京"), QStringLiteral("第一行\n第二行")};
}

// Encodes a picture of 40 by 30 pixels anew at each call. Tests that compare bytes keep one result
// in a variable and compare with that.
EncodedPicture smallJpeg() {
    return EncodedPicture{PictureType::Jpeg,
                          PictureFixtures::jpeg(PictureFixtures::quadrants(QSize(40, 30)))};
}

// A picture as the strip hands it over for storing, with the preview given.
PreparedPicture prepared(const QString& fileName, const EncodedPicture& picture, const QByteArray& preview) {
    // The last value is the orientation that the store records for the picture: 6 in its place is
    // read back as PictureTurn{6, 0}. An empty preview is allowed and leaves the picture without a
    // preview row.
    return PreparedPicture{fileName, picture, preview, 1};
}

// Keeps the order in which the store lists the pictures, so a comparison with a fixed list checks
// the order too.
QStringList names(const std::vector<CollectionStore::PictureEntry>& entries) {
    QStringList list;
    for (const CollectionStore::PictureEntry& entry : entries)
        list << entry.fileName;
    return list;
}

// Counts on a connection of its own, so previews of an unfinished transaction are not included.
// The table has to exist.
int previewRows(const CollectionFolder& collection) {
    return collection.value(QStringLiteral("select count(*) as v from picpreview")).toInt();
}

// Follows one record from placeholder to removal. A second item with a picture of its own shows
// that the removal stays within the item.
TEST(CollectionStore, ItemRecordsAreAddedReadWrittenAndDiscarded) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    // An ID without a row gives an empty optional, not an error.
    EXPECT_FALSE(store.readItem(1));

    const int itemId = store.addPlaceholderItem();
    EXPECT_GT(itemId, 0);
    // exactFields gives the storage class and the literal of each of the twelve fields, so NULL,
    // empty text and a blank can be told apart. A placeholder is NULL throughout except for BZ,
    // which holds one blank.
    EXPECT_EQ(
        StoredItem::exactFields(collection.databasePath(), itemId),
        QStringList({QStringLiteral("null:NULL"), QStringLiteral("null:NULL"), QStringLiteral("null:NULL"),
                     QStringLiteral("null:NULL"), QStringLiteral("null:NULL"), QStringLiteral("null:NULL"),
                     QStringLiteral("null:NULL"), QStringLiteral("null:NULL"), QStringLiteral("null:NULL"),
                     QStringLiteral("null:NULL"), QStringLiteral("null:NULL"), QStringLiteral("text:' '")}));
    // A row of NULLs reads as the record a new one holds.
    const std::optional<ItemRecord> placeholder = store.readItem(itemId);
    ASSERT_TRUE(placeholder);
    // A NULL in GMSJ is read as this date and not as an invalid QDate.
    EXPECT_EQ(placeholder->GMSJ, QDate(1899, 12, 30));
    EXPECT_EQ(placeholder->BZ, QStringLiteral(" "));

    store.writeItem(itemId, filledRecord());
    // The date is stored as text with a midnight time. The 30000 given for SZJG comes back as
    // real:30000.0 because the column is declared REAL, while CPSL, an INTEGER column, keeps 2 as
    // an integer.
    EXPECT_EQ(StoredItem::exactFields(collection.databasePath(), itemId),
              QStringList({QStringLiteral("text:'QH-001'"), QStringLiteral("integer:2"),
                           QStringLiteral("text:'清朝'"), QStringLiteral("text:'瓷器'"),
                           QStringLiteral("text:'高 30 厘米'"), QStringLiteral("real:1.5"),
                           QStringLiteral("text:'2020-02-29 00:00:00'"), QStringLiteral("real:12000.5"),
                           QStringLiteral("text:'上品'"), QStringLiteral("real:30000.0"),
                           QStringLiteral("text:'北京'"), QStringLiteral("text:'第一行\n第二行'")}));
    const std::optional<ItemRecord> read = store.readItem(itemId);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->CPBH, QStringLiteral("QH-001"));
    EXPECT_EQ(read->CPSL, 2);
    EXPECT_EQ(read->GMSJ, QDate(2020, 2, 29));
    EXPECT_EQ(read->SZJG, 30000);
    EXPECT_EQ(read->BZ, QStringLiteral("第一行\n第二行"));

    // Both items get a picture with a preview, so there is something that must go and something
    // that must stay.
    const int otherId = store.addPlaceholderItem();
    store.addPicture(itemId, prepared(QStringLiteral("a.jpg"), smallJpeg(), QByteArray("preview a")));
    store.addPicture(otherId, prepared(QStringLiteral("b.jpg"), smallJpeg(), QByteArray("preview b")));
    store.discardItem(itemId);
    EXPECT_FALSE(store.readItem(itemId));
    EXPECT_TRUE(store.pictures(itemId).empty());
    EXPECT_EQ(names(store.pictures(otherId)), QStringList{QStringLiteral("b.jpg")});
    EXPECT_EQ(store.readPreview(store.pictures(otherId).front().id), QByteArray("preview b"));
    // Of the two preview rows just one is left, so the preview of the discarded item's picture
    // went with it and did not remain as an orphan.
    EXPECT_EQ(previewRows(collection), 1);
}

// The fields the caller did not change keep what is stored, however awkward.
TEST(CollectionStore, WritingARecordWritesOnlyTheChangedFields) {
    CollectionFolder collection;
    // Each value is one that a record cannot carry unchanged or would write differently: a blob in
    // a text column, a number beyond 32 bits, a NULL, and words where GMSJ expects a date. SQLite
    // stores them regardless of the declared column types.
    collection.run(QStringLiteral("insert into collinfo (ID, CPBH, CPSL, CPND, GMSJ, BZ) values "
                                  "(5, x'00ff', 9000000000, NULL, '去年春天', 'old')"));
    // The record as an editor would show it, already converted by the read. It serves as the base
    // for finding out what was changed.
    const ItemRecord shown = *collection.store.readItem(5);
    ItemRecord entered = shown;
    entered.BZ = QStringLiteral("new");
    entered.CPPX = ItemChoices::grades().first();
    // With the earlier record given, fields that are equal in both are not written. Here BZ and
    // CPPX differ, so the text in GMSJ survives although the QDate of the record cannot hold it.
    collection.store.writeItem(5, entered, &shown);
    EXPECT_EQ(StoredItem::exactFields(collection.databasePath(), 5),
              QStringList({QStringLiteral("blob:X'00FF'"), QStringLiteral("integer:9000000000"),
                           QStringLiteral("null:NULL"), QStringLiteral("null:NULL"),
                           QStringLiteral("null:NULL"), QStringLiteral("null:NULL"),
                           QStringLiteral("text:'去年春天'"), QStringLiteral("null:NULL"),
                           QStringLiteral("text:'极优品'"), QStringLiteral("null:NULL"),
                           QStringLiteral("null:NULL"), QStringLiteral("text:'new'")}));
}

// The new database has no row 41. writeItem changes existing rows and does not insert one, and a
// write that meets no row is reported instead of passing silently.
TEST(CollectionStore, WritingARowThatIsNotThereIsAnErrorAndStoresNothing) {
    CollectionFolder collection;
    const QString before = collection.dump();
    EXPECT_THROW(collection.store.writeItem(41, filledRecord()), Error);
    EXPECT_EQ(collection.dump(), before);
}

// Names are not unique keys: two that differ just in case are two pictures of the item, and the
// listing follows the IDs.
TEST(CollectionStore, PicturesAreListedByIdAndNameAndReadOneByOne) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    const EncodedPicture jpeg = smallJpeg();
    const EncodedPicture bitmap{PictureType::Bitmap,
                                PictureFixtures::bmp(PictureFixtures::quadrants(QSize(8, 6)))};
    const qint64 first = store.addPicture(7, prepared(QStringLiteral("a.jpg"), jpeg, QByteArray()));
    // The name says JPG but the data is a bitmap. The stored kind follows the picture handed over
    // and not the name, so exc becomes bmp and the picture reads back as a bitmap.
    const qint64 second = store.addPicture(7, prepared(QStringLiteral("A.JPG"), bitmap, QByteArray()));
    store.addPicture(8, prepared(QStringLiteral("other.jpg"), jpeg, QByteArray()));
    // An icon added by an earlier version: kept, never shown.
    collection.run(QStringLiteral("insert into pic (collid, FileName, pic) values (7, 'icon.ico', x'0000')"));

    const std::vector<CollectionStore::PictureEntry> listed = store.pictures(7);
    EXPECT_EQ(names(listed),
              QStringList({QStringLiteral("a.jpg"), QStringLiteral("A.JPG"), QStringLiteral("icon.ico")}));
    // Stops the test here if the count is wrong, because the lines below index the list up to its
    // third entry.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].id, first);
    EXPECT_EQ(listed[1].id, second);
    EXPECT_GT(second, first);

    const CollectionStore::StoredPicture read = store.readPicture(second);
    EXPECT_EQ(read.type, PictureType::Bitmap);
    EXPECT_EQ(read.data, bitmap.data);
    EXPECT_EQ(store.readPicture(first).data, jpeg.data);
    // The row of the icon was inserted without exc, so its type is empty. An ID that has no row
    // answers the same way, so a caller has to check the type before using the data.
    EXPECT_FALSE(store.readPicture(listed[2].id).type);
    EXPECT_FALSE(store.readPicture(listed[2].id + 100).type);
    // group_concat skips NULLs, so coalesce makes the missing kind of the icon visible. The third
    // entry is the picture of item 8.
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(coalesce(exc, 'NULL')) as v from pic")),
              QStringLiteral("jpg,bmp,jpg,NULL"));
}

// Two of the three pictures come with a preview, so the counts go from 2 to 1 when one of those is
// deleted.
TEST(CollectionStore, APictureAndItsPreviewAreAddedAndDeletedTogether) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    const qint64 kept =
        store.addPicture(7, prepared(QStringLiteral("kept.jpg"), smallJpeg(), QByteArray("kept")));
    const qint64 gone =
        store.addPicture(7, prepared(QStringLiteral("gone.jpg"), smallJpeg(), QByteArray("gone")));
    const qint64 plain =
        store.addPicture(7, prepared(QStringLiteral("plain.jpg"), smallJpeg(), QByteArray()));
    // Three pictures but two rows: an empty preview is not stored as an empty blob.
    EXPECT_EQ(previewRows(collection), 2);
    EXPECT_EQ(store.readPreview(gone), QByteArray("gone"));
    // A picture without a preview row reads as empty bytes, which is also the answer for a deleted
    // picture below.
    EXPECT_TRUE(store.readPreview(plain).isEmpty());

    // The picture already has a preview, and picid is the primary key of the table, so this has to
    // replace the row and not add a second one.
    store.writePreview(kept, QByteArray("replaced"));
    EXPECT_EQ(store.readPreview(kept), QByteArray("replaced"));
    store.deletePicture(gone);
    EXPECT_EQ(names(store.pictures(7)),
              QStringList({QStringLiteral("kept.jpg"), QStringLiteral("plain.jpg")}));
    EXPECT_EQ(previewRows(collection), 1);
    EXPECT_TRUE(store.readPreview(gone).isEmpty());
}

// The turn is kept beside the picture and goes with it; the bytes never change.
TEST(CollectionStore, APictureKeepsItsTurnUntilItIsDeleted) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    const EncodedPicture jpeg = smallJpeg();
    // Orientation 6 is given beside the data and recorded as it is, with 0 quarter turns to start
    // with.
    const qint64 pictureId = store.addPicture(7, PreparedPicture{QStringLiteral("a.jpg"), jpeg, {}, 6});
    EXPECT_EQ(store.readTurn(pictureId), (PictureTurn{6, 0}));
    store.writeTurn(pictureId, PictureTurn{6, 3});

    // A second store on the same file shows that the turn was written to the database and is not
    // just remembered by the first store.
    CollectionStore reopened(collection.databasePath());
    EXPECT_EQ(reopened.pictureTurn(pictureId), (PictureTurn{6, 3}));
    EXPECT_EQ(reopened.readPicture(pictureId).data, jpeg.data);

    store.deletePicture(pictureId);
    EXPECT_FALSE(store.readTurn(pictureId));
    const qint64 other = store.addPicture(8, PreparedPicture{QStringLiteral("b.jpg"), jpeg, {}, 1});
    // Item 8 has no record, yet discarding it removes its picture and the turn of that picture.
    // The count of 0 covers both ways of removal, deletePicture and discardItem.
    store.discardItem(8);
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from picturn")), QStringLiteral("0"));
    EXPECT_FALSE(store.readTurn(other));
}

// A picture stored by an earlier version has its orientation read from its data the first time
// it is asked for, and recorded.
TEST(CollectionStore, AnOlderPictureGetsItsOrientationFromItsData) {
    CollectionFolder collection;
    // The orientation 8 is inside the JPEG data itself, where the store has to find it.
    const QByteArray turned =
        test::PictureSamples::orientedJpeg(PictureFixtures::quadrants(QSize(40, 30)), 8);
    // Inserted by plain SQL and not by addPicture, so no picturn row is written along with it. The
    // bytes go into the statement as a hexadecimal blob literal.
    collection.run(
        QStringLiteral("insert into pic (collid, FileName, exc, pic) values (7, 'old.jpg', 'jpg', X'%1')")
            .arg(QLatin1String(turned.toHex())));
    const qint64 pictureId = collection.store.pictures(7).front().id;
    // readTurn looks at what is recorded and finds nothing. pictureTurn below falls back on the
    // picture's data and records what it finds, so the order of these two checks matters.
    EXPECT_FALSE(collection.store.readTurn(pictureId));
    EXPECT_EQ(collection.store.pictureTurn(pictureId), (PictureTurn{8, 0}));
    // The row now exists with the orientation from the data and no quarter turns, so a later
    // readTurn would find it.
    EXPECT_EQ(collection.value(QStringLiteral("select orientation||','||quarters as v from picturn")),
              QStringLiteral("8,0"));
}

// The rows stored for a picture, in every table that keeps something of it.
QString storedFor(const CollectionFolder& collection, qint64 pictureId) {
    QStringList found;
    // The order of this list is the order of the names in the result, which the tests compare as
    // one string.
    for (const QString& table :
         {QStringLiteral("pic"), QStringLiteral("picpreview"), QStringLiteral("picturn"),
          QStringLiteral("picscan"), QStringLiteral("pendingpicture")}) {
        // The table pic holds the picture under its own ID, and the other tables refer to it as
        // picid.
        const QString column =
            table == QStringLiteral("pic") ? QStringLiteral("ID") : QStringLiteral("picid");
        // The table is looked up first because pendingpicture does not exist before it is needed.
        // The && keeps the second select from running on a missing table, where it would fail.
        if (collection.value(
                QStringLiteral("select count(*) as v from sqlite_master where name='%1'").arg(table)) ==
                QStringLiteral("1") &&
            collection.value(QStringLiteral("select count(*) as v from %1 where %2=%3")
                                 .arg(table, column)
                                 .arg(pictureId)) != QStringLiteral("0"))
            found << table;
    }
    // Gives an empty string when nothing of the picture is left in any of these tables.
    return found.join(QLatin1Char(' '));
}

// A picture added in an editor is pending until the editor is confirmed, which keeps it, or
// cancelled, which deletes it with its preview and turn; other items' pictures are untouched.
TEST(CollectionStore, PendingPicturesAreKeptOrDiscardedWithEverythingStoredForThem) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    const qint64 before =
        store.addPicture(7, prepared(QStringLiteral("before.jpg"), smallJpeg(), QByteArray("p")));
    // Stored in full right away, like any other picture, with one more row that marks it as
    // pending.
    const qint64 kept =
        store.addPendingPicture(7, prepared(QStringLiteral("kept.jpg"), smallJpeg(), QByteArray("p")));
    const qint64 other =
        store.addPendingPicture(8, prepared(QStringLiteral("other.jpg"), smallJpeg(), QByteArray("p")));
    EXPECT_EQ(storedFor(collection, kept), QStringLiteral("pic picpreview picturn pendingpicture"));
    // Keeping takes away the mark and touches nothing else, and it does so for the pictures of
    // item 7 alone.
    store.keepPendingPictures(7);
    EXPECT_EQ(storedFor(collection, kept), QStringLiteral("pic picpreview picturn"));
    EXPECT_EQ(storedFor(collection, other), QStringLiteral("pic picpreview picturn pendingpicture"));

    // Added after the first confirmation, so at the discard below item 7 has one pending picture
    // and two that must stay.
    const qint64 cancelled =
        store.addPendingPicture(7, prepared(QStringLiteral("cancelled.jpg"), smallJpeg(), QByteArray("p")));
    // Finds the pictures by their marks. The picture kept above has lost its mark and is therefore
    // not deleted, although it was once pending.
    store.discardPendingPictures(7);
    EXPECT_EQ(storedFor(collection, cancelled), QString());
    EXPECT_EQ(names(store.pictures(7)),
              (QStringList{QStringLiteral("before.jpg"), QStringLiteral("kept.jpg")}));
    EXPECT_EQ(storedFor(collection, other), QStringLiteral("pic picpreview picturn pendingpicture"));
    EXPECT_EQ(storedFor(collection, before), QStringLiteral("pic picpreview picturn"));
}

// Pictures still pending when the program starts belong to an editor that never closed: the run
// was killed. The start deletes them, and keeps every other picture.
TEST(CollectionStore, PicturesLeftPendingByAKilledRunGoAtTheNextStart) {
    CollectionFolder collection;
    // No preview is given, so the full set of rows for this picture is pic and picturn.
    const qint64 kept = collection.store.addPicture(7, prepared(QStringLiteral("kept.jpg"), smallJpeg(), {}));
    const qint64 left =
        collection.store.addPendingPicture(7, prepared(QStringLiteral("left.jpg"), smallJpeg(), {}));
    // A mark whose picture does not exist. The clean-up has to get past it and remove it as well.
    collection.run(QStringLiteral("insert into pendingpicture (picid) values (%1)").arg(left + 100));
    // Closed without keeping or discarding, which leaves the database as a killed run would.
    collection.store.close();

    // A new store knows nothing of what the first one added, so the marks in the database are all
    // it has to go by.
    CollectionStore next(collection.databasePath());
    next.discardLeftOverPictures();
    EXPECT_EQ(names(next.pictures(7)), QStringList{QStringLiteral("kept.jpg")});
    EXPECT_EQ(storedFor(collection, left), QString());
    EXPECT_EQ(storedFor(collection, kept), QStringLiteral("pic picturn"));
    // Both marks are gone, the one of the deleted picture and the one that had no picture.
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from pendingpicture")),
              QStringLiteral("0"));

    // A database no editor ever added to has nothing to discard, and is not changed.
    CollectionFolder untouched;
    // The counter of the store's connection shows writes that would leave no difference in the
    // data.
    const qint64 changes = untouched.store.rowsChanged();
    untouched.store.discardLeftOverPictures();
    EXPECT_EQ(untouched.store.rowsChanged(), changes);
    // Looking for left-over pictures must not create the table either.
    EXPECT_EQ(untouched.value(
                  QStringLiteral("select count(*) as v from sqlite_master where name='pendingpicture'")),
              QStringLiteral("0"));
}

// The same bytes under another item are no match, so a picture may be stored once for each of
// several items.
TEST(CollectionStore, APictureIsFoundByItsBytesWithinItsItemOnly) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    const EncodedPicture jpeg = smallJpeg();
    const qint64 pictureId = store.addPicture(7, prepared(QStringLiteral("a.jpg"), jpeg, QByteArray()));
    EXPECT_EQ(store.findPicture(7, jpeg.data), pictureId);
    EXPECT_FALSE(store.findPicture(8, jpeg.data));
    QByteArray changed = jpeg.data;
    // Flips the lowest bit of the third byte from the end. The length stays the same and nearly
    // all bytes agree, so this is told apart by comparing the contents up to the end.
    changed[changed.size() - 3] = char(changed[changed.size() - 3] ^ 1);
    EXPECT_FALSE(store.findPicture(7, changed));
    // A shorter piece that agrees from the first byte on is no match either.
    EXPECT_FALSE(store.findPicture(7, jpeg.data.left(jpeg.data.size() - 1)));
}

// A copy is a record of its own: the same fields as stored, the pictures' bytes and previews copied
// under the new ID; the original keeps its own.
TEST(CollectionStore, CopyingAnItemCopiesItsRecordPicturesAndPreviews) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    const int original = store.addPlaceholderItem();
    store.writeItem(original, filledRecord());
    // A value of another kind than the column's is copied as it is stored.
    collection.run(QStringLiteral("update collinfo set CPZL='about 2' where ID=%1").arg(original));
    const EncodedPicture jpeg = smallJpeg();
    // Just the first picture has a preview, so the copy has to reproduce both cases.
    const qint64 withPreview =
        store.addPicture(original, prepared(QStringLiteral("a.jpg"), jpeg, QByteArray("small a")));
    store.addPicture(original, prepared(QStringLiteral("b.jpg"), jpeg, {}));
    // A turn other than the initial one, so the copy cannot pass by writing a default.
    store.writeTurn(withPreview, PictureTurn{1, 3});

    const int copy = store.copyItem(original);
    EXPECT_NE(copy, original);
    EXPECT_EQ(store.readItem(copy), store.readItem(original));
    // CPZL is compared as stored. Both records read the words "about 2" through the same
    // conversion, so the equality above would hold even if the copy had stored something else that
    // reads alike.
    EXPECT_EQ(collection.value(QStringLiteral("select CPZL as v from collinfo where ID=%1").arg(copy)),
              QStringLiteral("about 2"));
    const std::vector<CollectionStore::PictureEntry> copied = store.pictures(copy);
    EXPECT_EQ(names(copied), QStringList({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    ASSERT_EQ(copied.size(), 2u);
    // The copied picture is a row of its own. Deleting or turning it later does not touch the
    // original's.
    EXPECT_NE(copied[0].id, withPreview);
    EXPECT_EQ(store.readPicture(copied[0].id).data, jpeg.data);
    EXPECT_EQ(store.readPicture(copied[0].id).type, PictureType::Jpeg);
    EXPECT_EQ(store.readTurn(copied[0].id), (PictureTurn{1, 3}));
    EXPECT_EQ(store.readPreview(copied[0].id), QByteArray("small a"));
    EXPECT_TRUE(store.readPreview(copied[1].id).isEmpty());
    EXPECT_EQ(store.pictures(original).size(), 2u);
    // One preview each for the original and the copy of a.jpg. The pictures named b.jpg have none.
    EXPECT_EQ(previewRows(collection), 2);
}

// The record has to be found before anything is copied. The message names the missing ID, and no
// empty row is left behind.
TEST(CollectionStore, CopyingARowThatIsNotThereIsAnErrorAndStoresNothing) {
    CollectionFolder collection;
    EXPECT_EQ(test::errorOf([&] { collection.store.copyItem(41); }),
              QStringLiteral("藏品 41 的记录不存在，无法复制"));
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from collinfo")), QStringLiteral("0"));
}

TEST(CollectionStore, ThePasswordCodeLivesInTheOneRowTheLoginReads) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    EXPECT_EQ(store.passwordCode(), QString());
    store.setPasswordCode(QStringLiteral("first"));
    store.setPasswordCode(QStringLiteral("second"));
    // Each row would show as its own entry, so the single entry means that the second call changed
    // the row made with the database and did not add another.
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(user||'='||pass) as v from pws")),
              QStringLiteral("xitong=second"));

    // Without its row the code gets one; other rows are left alone.
    collection.run(
        {QStringLiteral("delete from pws"), QStringLiteral("insert into pws values ('guest', 'x')")});
    // A missing row is not an error, and the row of guest is not taken in its place.
    EXPECT_EQ(store.passwordCode(), QString());
    // There is no row to change here, so this call has to insert one. The check below finds it
    // behind the untouched row of guest.
    store.setPasswordCode(QStringLiteral("third"));
    EXPECT_EQ(store.passwordCode(), QStringLiteral("third"));
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(user||'='||pass) as v from pws")),
              QStringLiteral("guest=x,xitong=third"));
}

// A change of several rows is one transaction: when any statement of it is refused, the
// database is as it was before.
TEST(CollectionStore, AChangeRefusedHalfWayLeavesTheDatabaseAsItWas) {
    // Builds a trigger that makes one kind of statement on one table fail. It is stored in the
    // database, so it also acts on the store's connection although another connection creates it.
    const auto refused = [](const QString& when) {
        return QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(when);
    };
    // Each case names a change, the statement at which it is refused and the call that makes it.
    // Discarding an item appears twice, to be stopped at two different tables.
    const struct {
        const char* change;
        QString trigger;
        std::function<void(CollectionStore&, int itemId, qint64 pictureId)> run;
    } cases[] = {
        {"discarding an item, at its pictures", refused(QStringLiteral("BEFORE DELETE ON pic")),
         [](CollectionStore& store, int itemId, qint64) { store.discardItem(itemId); }},
        {"discarding an item, at its row", refused(QStringLiteral("BEFORE DELETE ON collinfo")),
         [](CollectionStore& store, int itemId, qint64) { store.discardItem(itemId); }},
        {"adding a picture, at its preview", refused(QStringLiteral("BEFORE INSERT ON picpreview")),
         [](CollectionStore& store, int itemId, qint64) {
             store.addPicture(itemId,
                              prepared(QStringLiteral("new.jpg"), smallJpeg(), QByteArray("new preview")));
         }},
        {"deleting a picture, at the picture", refused(QStringLiteral("BEFORE DELETE ON pic")),
         [](CollectionStore& store, int, qint64 pictureId) { store.deletePicture(pictureId); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // A new database for each case, so neither a trigger nor a change carries over to the
        // next.
        CollectionFolder collection;
        const int itemId = collection.store.addPlaceholderItem();
        collection.store.writeItem(itemId, filledRecord());
        // Has a preview and a turn, so a change that stopped half way would leave a visible gap in
        // one of several tables.
        const qint64 pictureId = collection.store.addPicture(
            itemId, prepared(QStringLiteral("a.jpg"), smallJpeg(), QByteArray("preview")));
        collection.run(c.trigger);
        // Taken after the trigger is made. The dump lists tables and their rows and no triggers,
        // so dropping the trigger later does not alter it.
        const QString before = collection.dump();
        EXPECT_THROW(c.run(collection.store, itemId, pictureId), Error);
        EXPECT_EQ(collection.dump(), before);
        // The store goes on: the next change is not caught in what was undone.
        collection.run(QStringLiteral("DROP TRIGGER refuse"));
        // The same call goes through once the trigger is gone. This would not work if the failed
        // attempt had left its transaction open.
        c.run(collection.store, itemId, pictureId);
        // Shows that the call really does change the database, without which the equality above
        // would prove nothing.
        EXPECT_NE(collection.dump(), before);
    }
}

// Operations compose into one change under a transaction of the caller's.
TEST(CollectionStore, OperationsInATransactionOfTheCallersTakeEffectTogether) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    const QString before = collection.dump();
    {
        // Opened on the store's own connection, since a transaction covers the statements of one
        // connection. The store's operations join it and do not commit by themselves.
        Transaction change(store.connection());
        const int itemId = store.addPlaceholderItem();
        store.addPicture(itemId, prepared(QStringLiteral("a.jpg"), smallJpeg(), QByteArray("preview")));
        // Includes an operation that deletes, so a rollback has to deal with additions and
        // removals together.
        store.discardItem(store.addPlaceholderItem());
        // Ended without commit, as when a later step throws.
    }
    // Read after the block has ended. The dump includes sqlite_sequence, so the ID counters are
    // back as well, not just the rows.
    EXPECT_EQ(collection.dump(), before);
    {
        Transaction change(store.connection());
        store.addPicture(store.addPlaceholderItem(),
                         prepared(QStringLiteral("a.jpg"), smallJpeg(), QByteArray("preview")));
        // Makes the item, the picture and the preview lasting in one step. Without this line the
        // end of the block would undo them as above.
        change.commit();
    }
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from pic")), QStringLiteral("1"));
    EXPECT_EQ(previewRows(collection), 1);
}

// The first statement opens the store's connection, so reading a record that does not exist is
// enough to show that opening changes nothing in a database of the latest version.
TEST(CollectionStore, ANewDatabaseIsUpToDate) {
    CollectionFolder collection;
    EXPECT_EQ(collection.version(), CollectionSchema::latest);
    const QString before = collection.dump();
    collection.store.readItem(1);
    EXPECT_EQ(collection.dump(), before);
}

// Databases of version 0 may hold previews over 64 KB that were written with bytes missing. The
// store uses an old database as it finds it; the steps (CollectionSchema::upgrade, which the
// collection's opening takes) bring it up to date, and the preview table is then the one a new
// database has.
TEST(CollectionStore, AnOldDatabaseIsUsedAsItIsUntilItIsBroughtUpToDate) {
    // The temporary folder lasts until the end of this statement, and just the text of the table's
    // statement is kept from it.
    const QString newTable = CollectionFolder().value(
        QStringLiteral("select sql as v from sqlite_master where name='picpreview'"));
    for (const bool withPreviewTable : {true, false}) {
        SCOPED_TRACE(withPreviewTable);
        CollectionFolder collection;
        collection.makeOld(withPreviewTable);
        if (withPreviewTable)
            collection.run({QStringLiteral("insert into picpreview values (1, zeroblob(65536))"),
                            QStringLiteral("insert into picpreview values (2, zeroblob(65537))")});
        // Taken after the two previews were inserted by plain SQL, one exactly at the limit of
        // 65536 bytes and one a single byte over it.
        const QString old = collection.dump();

        EXPECT_TRUE(collection.store.pictures(7).empty());
        // At version 0 the store drops a preview without an error, whether the table exists or
        // not. The empty read and the unchanged dump below confirm it.
        collection.store.writePreview(3, QByteArray(100000, 'p'));
        EXPECT_TRUE(collection.store.readPreview(3).isEmpty());
        EXPECT_EQ(collection.dump(), old);

        EXPECT_EQ(CollectionSchema::upgrade(collection.connection), 0);
        EXPECT_EQ(collection.version(), CollectionSchema::latest);
        // Compares the stored statement itself, so an old table that was kept has to match the new
        // wording as well.
        EXPECT_EQ(
            collection.value(QStringLiteral("select sql as v from sqlite_master where name='picpreview'")),
            newTable);
        // The limit is inclusive: the preview of 65536 bytes stays and the one of 65537 is
        // removed. When the table was missing it is made empty, and group_concat over no rows
        // gives NULL, which reads as an empty string.
        EXPECT_EQ(collection.value(QStringLiteral("select group_concat(picid) as v from picpreview")),
                  withPreviewTable ? QStringLiteral("1") : QString());
        // What a store knows of its database is read when its connection opens.
        collection.store.close();
        // The same write that was dropped before is now stored in full, well over the old limit.
        collection.store.writePreview(3, QByteArray(100000, 'p'));
        EXPECT_EQ(collection.store.readPreview(3).size(), 100000);
    }
}

// Read-only, or refusing the steps: the database is used as it is, without the previews that
// cannot be trusted, and nothing is written into it that would need them.
TEST(CollectionStore, AnOldDatabaseThatCannotBeBroughtUpToDateIsUsedWithoutDoubtfulPreviews) {
    // The upgrade is stopped in two ways: by file permissions in the first pass and by a trigger
    // on the deletion of previews in the second.
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "step refused");
        CollectionFolder collection;
        collection.makeOld(true);
        // Row 1 is at the limit and row 2 one byte over it, so the store has one preview it may
        // show and one it must hold back.
        collection.run(
            {QStringLiteral("insert into collinfo (ID, CPBH) values (7, 'A-1')"),
             QStringLiteral(
                 "insert into pic (ID, collid, FileName, exc, pic) values (1, 7, 'a.jpg', 'jpg', x'ff')"),
             QStringLiteral("insert into picpreview values (1, zeroblob(65536))"),
             QStringLiteral("insert into picpreview values (2, zeroblob(65537))")});
        if (!readOnly)
            collection.run(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON picpreview BEGIN SELECT "
                                          "RAISE(ABORT, 'refused'); END"));
        const QString before = collection.dump();
        // An optional, so it exists in the read-only pass alone. It is declared after the
        // collection and therefore ends before the folder is removed.
        std::optional<test::Unprivileged> unprivileged;
        if (readOnly) {
            ASSERT_TRUE(
                QFile::setPermissions(collection.databasePath(), QFile::ReadOwner | QFile::ReadOther));
            // The owner keeps write access to the folder, while others may read and enter it but
            // cannot create files there, such as a journal beside the database.
            ASSERT_TRUE(QFile::setPermissions(collection.folder.path(),
                                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
            unprivileged.emplace();
        }
        // The steps report their failure as an error with a message.
        EXPECT_FALSE(test::errorOf([&] { CollectionSchema::upgrade(collection.connection); }).isEmpty());
        // Nothing of the failed steps remains: the rows, the tables and version 0 are as before.
        EXPECT_EQ(collection.dump(), before);
        CollectionStore& store = collection.store;
        EXPECT_EQ(store.readItem(7)->CPBH, QStringLiteral("A-1"));
        EXPECT_EQ(store.readPreview(1).size(), 65536);
        // The preview over the limit reads as missing although its row is still there, while the
        // one of 65536 bytes above is returned.
        EXPECT_TRUE(store.readPreview(2).isEmpty());
        // Even a small preview is not written at version 0, so the old one of 65536 bytes stays in
        // place and no error is raised.
        store.writePreview(1, QByteArray("new"));
        EXPECT_EQ(store.readPreview(1).size(), 65536);
        EXPECT_EQ(collection.dump(), before);
        if (!readOnly) {
            // Only in the pass with the trigger, where the file can be written. The picture itself
            // is stored and listed, and the preview handed over with it is left out.
            const qint64 added =
                store.addPicture(7, prepared(QStringLiteral("b.jpg"), smallJpeg(), QByteArray("preview")));
            EXPECT_TRUE(store.readPreview(added).isEmpty());
            EXPECT_EQ(names(store.pictures(7)),
                      QStringList({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
            // The two rows inserted at the start, so the new picture added none and the doubtful
            // one was not removed.
            EXPECT_EQ(previewRows(collection), 2);
        }
    }
}

} // namespace
} // namespace koravel
