// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/search/FirstPictures.h"
#include "core/search/ReadConnection.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"

#include <map>

namespace koravel {
namespace {

// Checks which picture stands for an item and what is read for it, on rows each test adds to the
// small collection of the base fixture. The IDs of items go in first and give one picture ID per
// item; those picture IDs then go into the second read, which gives the encoded bytes and the
// turn. Both helpers open their own connection and turn the answer into an ordered map, so the
// expectations don't depend on the order in which rows come back.
class FirstPicturesOf : public test::SearchCollection {
protected:
    std::map<int, int> firsts(const std::vector<int>& items) {
        ReadConnection connection(database);
        const auto found = FirstPictures::of(connection, items).value();
        return {found.begin(), found.end()};
    }
    // Keeps the encoded picture only and drops the turn, so the test of turns calls the read
    // itself. A picture returned twice would fill one entry.
    std::map<int, EncodedPicture> sources(const std::vector<int>& pictures) {
        ReadConnection connection(database);
        std::map<int, EncodedPicture> byId;
        std::vector<PictureSource> read = FirstPictures::read(connection, pictures).value();
        for (PictureSource& source : read)
            byId[source.pictureId] = std::move(source.picture);
        return byId;
    }
};

// Item 1 starts with a picture the windows never show (an icon, stored without a tag), then a
// PNG with a preview and a JPEG; item 2 has a bitmap only; item 5 has none.
TEST_F(FirstPicturesOf, ItemsAreTheirFirstShownPictureReadAsItsPreviewWhenThereIsOne) {
    runSql(QStringLiteral(
        "INSERT INTO pic (ID, collid, FileName, exc, pic) VALUES (10, 1, 'a.ico', NULL, x'00000100');"
        "INSERT INTO pic (ID, collid, FileName, exc, pic) VALUES (11, 1, 'b.png', 'png', x'89504e47');"
        "INSERT INTO pic (ID, collid, FileName, exc, pic) VALUES (12, 1, 'c.jpg', 'jpg', x'ffd8ffe0');"
        "INSERT INTO picpreview (picid, preview) VALUES (11, x'ffd8ff01');"
        "INSERT INTO pic (ID, collid, FileName, exc, pic) VALUES (20, 2, 'd.bmp', 'bmp', x'424d');"));
    // Items without a shown picture are left out rather than mapped to 0: 5 has a record but no
    // picture, 99 not even a record.
    EXPECT_EQ(firsts({1, 2, 5, 99}), (std::map<int, int>{{1, 11}, {2, 20}}));
    // No picture 30 exists here, so three IDs asked give two entries.
    const std::map<int, EncodedPicture> read = sources({11, 20, 30});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.at(11).type, PictureType::Jpeg);
    EXPECT_EQ(read.at(11).data, QByteArray::fromHex("ffd8ff01"));
    EXPECT_EQ(read.at(20).type, PictureType::Bitmap);
    EXPECT_EQ(read.at(20).data, QByteArray::fromHex("424d"));
}

// A small picture is turned as the picture is shown elsewhere: by the turn recorded for it, and
// for a picture that has none, by its own orientation; a preview without one is taken as it is.
TEST_F(FirstPicturesOf, EachSourceComesWithTheTurnThePictureIsShownWith) {
    // The one argument fills all three %1, so the pictures share the same bytes with orientation 8
    // and differ only in their preview and recorded turn.
    runSql(QStringLiteral(
               "INSERT INTO pic (ID, collid, FileName, exc, pic) VALUES (30, 3, 'a.jpg', 'jpg', x'%1');"
               "INSERT INTO picpreview (picid, preview) VALUES (30, x'ffd8ff01');"
               "INSERT INTO picturn (picid, orientation, quarters) VALUES (30, 6, 1);"
               "INSERT INTO pic (ID, collid, FileName, exc, pic) VALUES (31, 3, 'b.jpg', 'jpg', x'%1');"
               "INSERT INTO pic (ID, collid, FileName, exc, pic) VALUES (32, 3, 'c.jpg', 'jpg', x'%1');"
               "INSERT INTO picpreview (picid, preview) VALUES (32, x'ffd8ff02');")
               .arg(QLatin1String(
                   test::PictureSamples::orientedJpeg(test::PictureFixtures::quadrants(QSize(40, 30)), 8)
                       .toHex())));
    ReadConnection connection(database);
    std::map<int, PictureTurn> turns;
    const std::vector<PictureSource> read = FirstPictures::read(connection, {30, 31, 32}).value();
    for (const PictureSource& source : read)
        turns[source.pictureId] = source.turn;
    // 30 takes its recorded {6, 1} over the 8 in its bytes; 31 has neither preview nor record and
    // gives 8; 32 is read as its preview, hence 1 and not 8.
    EXPECT_EQ(turns, (std::map<int, PictureTurn>{{30, {6, 1}}, {31, {8, 0}}, {32, {1, 0}}}));
}

TEST_F(FirstPicturesOf, ManyItemsAreReadInEveryBatch) {
    std::vector<int> items;
    QString sql;
    // Three full batches and five items over: a batch size of 100 would give the IDs 1000 to 1304,
    // clear of the collection's own.
    for (int id = 1000; id < 1000 + 3 * FirstPictures::kBatchSize + 5; ++id) {
        items.push_back(id);
        sql +=
            QStringLiteral("INSERT INTO pic (collid, FileName, exc, pic) VALUES (%1, 'p.jpg', 'jpg', x'ff');")
                .arg(id);
    }
    runSql(sql);
    const std::map<int, int> found = firsts(items);
    EXPECT_EQ(found.size(), items.size());
    std::vector<int> pictures;
    for (const auto& [item, picture] : found)
        pictures.push_back(picture);
    // Two items given the same picture would merge in the map and make it smaller than the list.
    EXPECT_EQ(sources(pictures).size(), pictures.size());
}

} // namespace
} // namespace koravel
