// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace koravel {

// Adds picture files to an item as the strip's add button and drops do: the files are read,
// checked and stored off the GUI thread (PictureBatch) while the window keeps answering, with a
// progress dialog that can be cancelled once the work takes longer than a moment. Afterwards one
// box lists the files that were not added and why: "该图片已添加" for bytes the item has already.
class PictureAdding {
public:
    // Runs the batch and waits for it in an event loop of its own; returns the IDs of the pictures
    // stored, pending (PictureBatch), in the order of `paths`. `removed` are the item's pictures
    // its editor removed.
    static std::vector<qint64> run(QWidget* parent, const QString& databasePath, int itemId,
                                   const QStringList& paths, const std::vector<qint64>& removed);
};

} // namespace koravel
