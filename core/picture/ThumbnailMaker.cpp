// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/ThumbnailMaker.h"

#include "core/Error.h"
#include "core/picture/PictureDecoder.h"

#include <QtConcurrent/QtConcurrentMap>

namespace koravel {

// Each picture is decoded near the size needed, turned, then shrunk if still too large. The list
// functions run this per picture on the thread pool, and makeOne joins the same path after reading
// the orientation. An Error becomes the thumbnail's message, since one leaving a task would
// surface from the whole future.
Thumbnail ThumbnailMaker::makeOne(const EncodedPicture& picture, QSize bound) {
    try {
        return makeTurned(TurnedPicture{picture, PictureTurn{PictureDecoder::orientation(picture), 0}},
                          bound);
    } catch (const Error& error) {
        return Thumbnail{QImage(), error.message()};
    }
}

Thumbnail ThumbnailMaker::makeTurned(const TurnedPicture& turned, QSize bound) {
    try {
        // The bound is a size on screen: with a quarter turn, 200 x 100 asks the decoder for 100 x
        // 200.
        const QImage image =
            turned.turn.apply(PictureDecoder::decode(turned.picture, turned.turn.storedSize(bound)));
        // Scaling with KeepAspectRatio would enlarge an image smaller than the bound.
        if (image.width() <= bound.width() && image.height() <= bound.height())
            return Thumbnail{image, {}};
        return Thumbnail{image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation), {}};
    } catch (const Error& error) {
        return Thumbnail{QImage(), error.message()};
    } catch (const std::bad_alloc&) {
        return Thumbnail{QImage(), QStringLiteral("内存不足，无法生成缩略图")};
    }
}

QFuture<Thumbnail> ThumbnailMaker::start(QList<EncodedPicture> pictures, QSize bound) {
    return QtConcurrent::mapped(std::move(pictures),
                                [bound](const EncodedPicture& picture) { return makeOne(picture, bound); });
}

QFuture<Thumbnail> ThumbnailMaker::startTurned(QList<TurnedPicture> pictures, QSize bound) {
    return QtConcurrent::mapped(std::move(pictures),
                                [bound](const TurnedPicture& picture) { return makeTurned(picture, bound); });
}

QList<Thumbnail> ThumbnailMaker::make(QList<EncodedPicture> pictures, QSize bound) {
    return start(std::move(pictures), bound).results();
}

} // namespace koravel
