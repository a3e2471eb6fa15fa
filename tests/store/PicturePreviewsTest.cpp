/*
 * Checks how previews are read and written in collection databases of three ages: one with the
 * preview table but version 0, a new one at the current version, and one with no such table. Each
 * test prepares its database first, then makes a PicturePreviews on the fixture's connection. Rows
 * are planted, counted and versions read through separate connections, so the checks see what
 * really reached the file and not only what the store reports.
 */
#include "store/PicturePreviews.h"

#include "core/records/SchemaSteps.h"
#include "store/CollectionFolder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::CollectionFolder;

// The size at which an unmarked database stops being believed: a preview of exactly 65536 bytes is
// still read, one of 65537 is hidden.
const qsizetype firstBlock = 64 * 1024;

// Preview bytes of a given size; the store does not look inside them.
QByteArray previewOf(qsizetype size, char fill) {
    return QByteArray(size, fill);
}

// Plants a row behind the back of PicturePreviews, so neither weeding nor marking takes place. The
// bytes travel as a hexadecimal blob literal, two digits for each byte, which needs no quoting.
void store(const CollectionFolder& collection, int pictureId, const QByteArray& preview) {
    collection.run(QStringLiteral("insert into picpreview (picid, preview) values (%1, X'%2')")
                       .arg(pictureId)
                       .arg(QLatin1String(preview.toHex())));
}

int previewRows(const CollectionFolder& collection) {
    return collection.value(QStringLiteral("select count(*) as v from picpreview")).toInt();
}

TEST(PicturePreviews, UnmarkedDatabaseHidesPreviewsBeyondTheFirstBlockUntilTheFirstWriteWeedsThemOut) {
    CollectionFolder collection;
    collection.makeOld(true);
    const QByteArray small = previewOf(firstBlock, 's');
    const QByteArray large = previewOf(firstBlock + 1, 'l');
    store(collection, 1, small);
    store(collection, 2, large);
    const PicturePreviews previews(collection.connection);
    EXPECT_EQ(previews.read(QStringLiteral("1")), small);
    EXPECT_TRUE(previews.read(QStringLiteral("2")).isEmpty());
    EXPECT_TRUE(previews.read(QStringLiteral("3")).isEmpty());
    EXPECT_EQ(previewRows(collection), 2); // reading changes nothing
    EXPECT_EQ(collection.version(), 0);

    // At 196608 bytes this is well past the first block, yet it must stay readable: the write
    // marks the database, and from then on size no longer hides a preview.
    const QByteArray made = previewOf(3 * firstBlock, 'n');
    previews.write(QStringLiteral("3"), made);
    EXPECT_EQ(collection.version(), SchemaSteps::previewsMarked);
    // Still two rows, but not the same two: picture 2 was weeded out and picture 3 came in.
    EXPECT_EQ(previewRows(collection), 2);
    EXPECT_EQ(previews.read(QStringLiteral("1")), small);
    EXPECT_TRUE(previews.read(QStringLiteral("2")).isEmpty());
    EXPECT_EQ(previews.read(QStringLiteral("3")), made);
}

TEST(PicturePreviews, MarkedDatabaseTrustsEveryPreviewAndKeepsThemAtAWrite) {
    CollectionFolder collection;
    ASSERT_EQ(collection.version(), CollectionDatabase::version);
    const QByteArray large = previewOf(2 * firstBlock, 'l');
    store(collection, 2, large);
    const PicturePreviews previews(collection.connection);
    EXPECT_EQ(previews.read(QStringLiteral("2")), large);
    previews.write(QStringLiteral("4"), large);
    EXPECT_EQ(previews.read(QStringLiteral("2")), large);
    EXPECT_EQ(previews.read(QStringLiteral("4")), large);
    // Writing again under the same picture replaces its row, so the count below stays at two,
    // pictures 2 and 4.
    previews.write(QStringLiteral("4"), QByteArray("replaced"));
    EXPECT_EQ(previews.read(QStringLiteral("4")), QByteArray("replaced"));
    EXPECT_EQ(previewRows(collection), 2);
}

TEST(PicturePreviews, DatabaseWithoutTheTableGetsItMarkedAtTheFirstWrite) {
    CollectionFolder collection;
    collection.makeOld(false);
    const PicturePreviews previews(collection.connection);
    EXPECT_TRUE(previews.read(QStringLiteral("1")).isEmpty());
    // Asks sqlite_master because a select from the missing table would itself fail; zero shows
    // that the read did not create it.
    EXPECT_EQ(
        collection.value(QStringLiteral("select count(*) as v from sqlite_master where name='picpreview'")),
        QStringLiteral("0"));

    const QByteArray large = previewOf(2 * firstBlock, 'l');
    previews.write(QStringLiteral("1"), large);
    EXPECT_EQ(collection.version(), SchemaSteps::previewsMarked);
    EXPECT_EQ(previews.read(QStringLiteral("1")), large);
}

} // namespace
} // namespace koravel
