// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/ThumbnailCache.h"

namespace koravel {

// Pictures cross the lock by value: find() returns a copy and insert() stores one, so a picture
// dropped by another thread stays valid for whoever already has it.
std::optional<QImage> ThumbnailCache::find(int pictureId) const {
    std::scoped_lock lock(mutex_);
    if (const QImage* image = images_.object(pictureId))
        return *image;
    return std::nullopt;
}

void ThumbnailCache::insert(int pictureId, const QImage& thumbnail) {
    std::scoped_lock lock(mutex_);
    // The cost is in bytes: 56 × 40 × 4 = 8960. A null image has 0 bytes and counts as 1.
    images_.insert(pictureId, new QImage(thumbnail), std::max<qsizetype>(1, thumbnail.sizeInBytes()));
}

void ThumbnailCache::forget(int pictureId) {
    std::scoped_lock lock(mutex_);
    images_.remove(pictureId);
}

void ThumbnailCache::clear() {
    std::scoped_lock lock(mutex_);
    images_.clear();
}

} // namespace koravel
