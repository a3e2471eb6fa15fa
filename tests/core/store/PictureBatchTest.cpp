// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/PictureBatch.h"

#include "core/store/CollectionStore.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/core/TempFolder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::CollectionFolder;
using test::PictureFixtures;
using test::TempFolder;

QByteArray photo(QSize size) {
    return PictureFixtures::jpeg(PictureFixtures::quadrants(size));
}

QStringList storedNames(CollectionStore& store, int itemId) {
    QStringList names;
    for (const CollectionStore::PictureEntry& entry : store.pictures(itemId))
        names << entry.fileName;
    return names;
}

// Many files at once, prepared in parallel: stored in the order chosen, each once, a failure
// passed over with its reason and the ones after it stored all the same.
TEST(PictureBatch, StoresInTheOrderChosenOnceEachAndPassesOverFailures) {
    CollectionFolder collection;
    TempFolder files;
    QStringList paths;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        // Sizes that differ, so that a picture that takes longer comes after quicker ones.
        files.write(name, photo(QSize(1600 - 100 * i, 900 + i)));
        paths << files.file(name);
    }
    files.write(QStringLiteral("broken.jpg"), "no picture");
    paths.insert(5, files.file(QStringLiteral("broken.jpg")));
    paths.insert(9, paths[2]); // the same file chosen twice

    const QList<PictureBatch::Outcome> outcomes =
        PictureBatch::start(collection.databasePath(), 7, paths).results();
    ASSERT_EQ(outcomes.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i)
        EXPECT_EQ(outcomes[i].path, paths[i]);
    EXPECT_FALSE(outcomes[5].pictureId);
    EXPECT_TRUE(outcomes[5].error.contains(QStringLiteral("broken.jpg")));
    EXPECT_TRUE(outcomes[9].duplicate);
    EXPECT_FALSE(outcomes[9].pictureId);

    QStringList expected;
    for (int i = 0; i < 12; ++i)
        expected << QStringLiteral("p%1.jpg").arg(i);
    EXPECT_EQ(storedNames(collection.store, 7), expected);
    // Each stored with its turn, the four wider than a preview with their previews.
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from picpreview")), QStringLiteral("4"));
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from picturn")), QStringLiteral("12"));
}

TEST(PictureBatch, BytesTheItemHasAlreadyAreNotStoredAgainButAnotherItemGetsThem) {
    CollectionFolder collection;
    TempFolder files;
    files.write(QStringLiteral("bowl.jpg"), photo(QSize(40, 30)));
    files.write(QStringLiteral("copy.jpg"), photo(QSize(40, 30)));
    const QStringList first{files.file(QStringLiteral("bowl.jpg"))};
    ASSERT_TRUE(PictureBatch::start(collection.databasePath(), 7, first).results().front().pictureId);

    const PictureBatch::Outcome again =
        PictureBatch::start(collection.databasePath(), 7, {files.file(QStringLiteral("copy.jpg"))})
            .results()
            .front();
    EXPECT_TRUE(again.duplicate);
    EXPECT_EQ(storedNames(collection.store, 7), QStringList{QStringLiteral("bowl.jpg")});

    EXPECT_TRUE(PictureBatch::start(collection.databasePath(), 8, first).results().front().pictureId);
}

// The pictures of a batch are pending, for their editor to keep or let go; the bytes of a picture
// the editor removed are no duplicate of it.
TEST(PictureBatch, StoresPendingPicturesAndTakesBytesOfARemovedPictureAgain) {
    CollectionFolder collection;
    TempFolder files;
    files.write(QStringLiteral("bowl.jpg"), photo(QSize(40, 30)));
    const QStringList bowl{files.file(QStringLiteral("bowl.jpg"))};
    const std::optional<qint64> first =
        PictureBatch::start(collection.databasePath(), 7, bowl).results().front().pictureId;
    ASSERT_TRUE(first);
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(picid) as v from pendingpicture")),
              QString::number(*first));
    collection.store.keepPendingPictures(7);

    const PictureBatch::Outcome again =
        PictureBatch::start(collection.databasePath(), 7, bowl, {*first}).results().front();
    EXPECT_FALSE(again.duplicate);
    ASSERT_TRUE(again.pictureId);
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(picid) as v from pendingpicture")),
              QString::number(*again.pictureId));
}

TEST(PictureBatch, CancellingKeepsWhatWasStored) {
    CollectionFolder collection;
    TempFolder files;
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("p%1.jpg").arg(i);
        files.write(name, photo(QSize(1400 + i, 1000)));
        paths << files.file(name);
    }
    QFuture<PictureBatch::Outcome> batch = PictureBatch::start(collection.databasePath(), 7, paths);
    while (batch.resultCount() < 2)
        QThread::msleep(1);
    batch.cancel();
    batch.waitForFinished();
    const QStringList stored = storedNames(collection.store, 7);
    EXPECT_GE(stored.size(), 2);
    EXPECT_LT(stored.size(), paths.size());
    // Those stored are the first ones chosen, whole.
    for (qsizetype i = 0; i < stored.size(); ++i)
        EXPECT_EQ(stored[i], QStringLiteral("p%1.jpg").arg(i));
}

} // namespace
} // namespace koravel
