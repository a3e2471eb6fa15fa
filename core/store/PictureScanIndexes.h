// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <vector>

namespace koravel {

class DatabaseQuery;

// The statements of picscan, the table of the pictures' scan indexes (JpegScanIndex), for
// CollectionStore, which knows whether the database has the table. A picture has at most one
// row, kept and removed with the picture; an empty index in it says that the picture was looked
// at and gets none (not a baseline JPEG, or damaged).
class PictureScanIndexes {
public:
    static void write(DatabaseQuery& query, qint64 pictureId, const QByteArray& index);
    // Empty for a picture without one.
    static QByteArray read(DatabaseQuery& query, qint64 pictureId);
    // The JPEG pictures without a row, stored by a version that made no indexes; in the order
    // they were stored.
    static std::vector<qint64> jpegsWithout(DatabaseQuery& query);
    static void copy(DatabaseQuery& query, qint64 fromPicture, qint64 toPicture);
    static void removeOfPicture(DatabaseQuery& query, qint64 pictureId);
    static void removeOfItem(DatabaseQuery& query, qint64 itemId);
};

} // namespace koravel
