// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace koravel {

// Adds picture files to an item in its editor without the caller's thread doing any of the work:
// every file is read, checked and given its preview (PictureIntake) on Qt's global thread pool,
// several at once, and one further task stores them through a connection of its own, in the order
// of the files, so that the strip lists them as they were chosen. Pictures ready one after
// another are stored in one transaction, a few at a time; each result is given once its picture is
// lasting. Each is stored pending, until the editor is confirmed (PendingPictures).
//
// A file whose bytes the item has already (chosen twice, or added before) is not stored again,
// unless the picture of those bytes is one that the editor removed.
// A file that fails is passed over with its reason; the others are stored. Cancelling the
// future stops at the next picture: what was stored stays stored.
class PictureBatch {
public:
    struct Outcome {
        QString path;
        std::optional<qint64> pictureId; // the new picture's ID when it was stored
        bool duplicate = false;          // the item has these bytes already
        QString error;                   // why it was not stored, for a failure
    };

    // One result per file reached, in the order of `paths`. `databasePath` is Database.dat's;
    // `removed` the item's pictures that its editor removed, to be deleted at its confirm.
    static QFuture<Outcome> start(const QString& databasePath, int itemId, const QStringList& paths,
                                  const std::vector<qint64>& removed = {});
};

} // namespace koravel
