// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace koravel::bench {

// Fills a benchmark collection database. The program stores a row per post, which is far too slow
// for a hundred thousand rows; this writes them in one transaction straight through SQLite.
class CollectionWriter {
public:
    // Makes a new Database.dat at `path` (the program's schema) holding `itemCount` items with
    // all twelve columns filled; their IDs are 1..itemCount.
    static void createWithItems(const QString& path, int itemCount);

    // Adds `count` JPEG pictures of `itemId`, named 图片1.jpg, 图片2.jpg, ..., each with the
    // preview the picture strip would store for it.
    static void addPictures(const QString& path, int itemId, const QByteArray& jpeg, int count);
};

} // namespace koravel::bench
