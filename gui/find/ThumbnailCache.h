// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCache>
#include <QImage>

#include <mutex>
#include <optional>

namespace koravel {

// The small pictures of the item tables, made once a run and kept by picture ID (a picture's
// data never changes under its ID, a changed first picture is another ID; a new turn has the
// picture forgotten). The table's worker
// fills it while the window reads it, so every call locks. Bounded in memory: the oldest
// pictures go first and are made again when needed.
class ThumbnailCache {
public:
    // Small pictures fit in this box, the height of a table row.
    static constexpr int kWidth = 56;
    static constexpr int kHeight = 40;

    // The picture's small picture; a null image when it does not decode; nullopt when not made.
    std::optional<QImage> find(int pictureId) const;
    void insert(int pictureId, const QImage& thumbnail);
    // Drops the picture's small picture, so that it is made again when next asked for.
    void forget(int pictureId);
    // Drops every small picture: the collection was replaced, and an ID may now be another
    // picture's.
    void clear();

private:
    mutable std::mutex mutex_;
    // About 2 000 small pictures of 56 × 40 at 32 bits.
    QCache<int, QImage> images_{20 * 1024 * 1024};
};

} // namespace koravel
