// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/ThumbnailMaker.h"

#include <QList>

#include <vector>

namespace koravel {

class CollectionStore;

// What the thumbnails of stored pictures are made from, each with the turn it is shown with: the
// preview where there is one, else the picture's own bytes. Read here, on the thread the store
// belongs to, for ThumbnailMaker to decode on the pool. A picture whose bytes cannot be had gives
// empty data, and so no thumbnail.
QList<TurnedPicture> thumbnailSources(CollectionStore& store, const std::vector<qint64>& pictureIds);

} // namespace koravel
