// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureTurn.h"

#include "core/picture/ExifOrientation.h"
#include "tests/core/picture/PictureSamples.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureSamples;

// Every orientation with every number of quarter turns: the image the turn makes must have each
// stored pixel where the transform sends it, and the sizes must agree both ways; the viewer maps
// its view back into stored pixels with that transform to decode a region.
TEST(PictureTurn, ImageSizesAndTransformAgreeForEveryTurn) {
    const QSize stored(7, 4);
    const QImage image = PictureSamples::detailed(stored).convertToFormat(QImage::Format_RGB32);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (int quarters = 0; quarters < 4; ++quarters) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << ", quarters " << quarters);
            const PictureTurn turn{orientation, quarters};
            const QImage shown = turn.apply(image);
            ASSERT_EQ(shown.size(), turn.shownSize(stored));
            EXPECT_EQ(turn.storedSize(shown.size()), stored);
            const QTransform transform = turn.transform(stored);
            EXPECT_EQ(transform.mapRect(QRectF(QPointF(0, 0), QSizeF(stored))),
                      QRectF(QPointF(0, 0), QSizeF(shown.size())));
            for (int y = 0; y < stored.height(); ++y) {
                for (int x = 0; x < stored.width(); ++x) {
                    const QPointF centre = transform.map(QPointF(x + 0.5, y + 0.5));
                    ASSERT_EQ(shown.pixel(int(centre.x()), int(centre.y())), image.pixel(x, y))
                        << x << "," << y;
                }
            }
        }
    }
}

TEST(PictureTurn, QuarterTurnsGoRoundBothWays) {
    const PictureTurn upright{6, 0};
    EXPECT_EQ(upright.turnedBy(1), (PictureTurn{6, 1}));
    EXPECT_EQ(upright.turnedBy(-1), (PictureTurn{6, 3}));
    EXPECT_EQ(upright.turnedBy(4), upright);
    EXPECT_EQ(upright.turnedBy(-5), (PictureTurn{6, 3}));
    // A right turn after a left one shows the picture as before, pixel for pixel.
    const QImage image = PictureSamples::detailed(QSize(5, 3));
    EXPECT_EQ(upright.turnedBy(-1).turnedBy(1).apply(image), ExifOrientation::upright(image, 6));
}

} // namespace
} // namespace koravel
