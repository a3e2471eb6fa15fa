// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/PictureTurn.h"
#include "core/picture/PictureType.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace koravel {

// One picture's thumbnail, or why there is none.
struct Thumbnail {
    QImage image;  // upright, fitted into the bound; null when the picture does not decode
    QString error; // the decoder's message when it does not
};

// Picture bytes with the turn to show them with: a stored picture's preview carries no Exif
// orientation of its own, so the turn recorded for the picture goes with it.
struct TurnedPicture {
    EncodedPicture picture;
    PictureTurn turn;
};

// Makes the thumbnails of many pictures at once on Qt's global thread pool, one picture a task,
// so that they use every core and never the caller's thread. Each is decoded as small as
// PictureDecoder allows for the bound, turned upright and scaled smoothly to fit inside the
// bound (never enlarged). A picture that fails gives its message; the others are not affected.
class ThumbnailMaker {
public:
    // Starts the work and returns at once. resultAt(i) is the thumbnail of pictures[i]; a
    // QFutureWatcher reports each as it is ready, in any order. Cancelling the future skips the
    // pictures not yet started.
    static QFuture<Thumbnail> start(QList<EncodedPicture> pictures, QSize bound);

    // The same, waiting for all of them; in the order of `pictures`.
    static QList<Thumbnail> make(QList<EncodedPicture> pictures, QSize bound);

    // One thumbnail, made on the calling thread.
    static Thumbnail makeOne(const EncodedPicture& picture, QSize bound);
    // The same with the turn given rather than read from the picture's own orientation.
    static QFuture<Thumbnail> startTurned(QList<TurnedPicture> pictures, QSize bound);
    static Thumbnail makeTurned(const TurnedPicture& picture, QSize bound);
};

} // namespace koravel
