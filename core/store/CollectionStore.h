// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/DatabaseConnection.h"
#include "core/picture/PictureIntake.h"
#include "core/picture/PictureTurn.h"
#include "core/picture/PictureType.h"
#include "core/store/CollectionSchema.h"
#include "core/store/ItemRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace koravel {

// The collection database, Database.dat, as the program's operations use it: every statement run
// on it is here. Each operation that changes more than one row of one table runs in a
// transaction of its own, so that it takes effect whole or not at all; a caller that composes
// several operations into one change opens a Transaction on connection() around them.
//
// The connection opens at the first operation. A database is used as it is found: one that its
// collection's opening did not bring up to date (CollectionOpening: a read-only one, one whose
// upgrade failed) works without what the later versions add (CollectionSchema). Every operation
// throws Error for a failure of the database, naming the file.
class CollectionStore {
public:
    // `path` is Database.dat's absolute path. The file is never created (see DatabaseConnection).
    explicit CollectionStore(QString path);

    const QString& path() const { return connection_.path(); }
    bool isOpen() const { return connection_.isOpen(); }
    // The next operation opens the connection again.
    void close();
    // The rows the program changed through the store during the run (DatabaseConnection), but
    // for the upkeep it does of itself (the scan indexes of pictures stored before): those are
    // no change of the user's that a backup should keep.
    qint64 rowsChanged() const { return connection_.rowsChanged() - upkeepRows_; }
    DatabaseConnection& connection() { return connection_; }

    // The item's record; nothing when it has no row.
    std::optional<ItemRecord> readItem(int itemId);
    // Writes the fields of `entered` that differ from `shown`, the record as the caller showed
    // it; the others keep what is stored, NULL and values of another kind included, which a
    // record cannot all hold. Without `shown` all twelve are written. A row that is not there is
    // an Error, and nothing is stored.
    void writeItem(int itemId, const ItemRecord& entered, const ItemRecord* shown = nullptr);
    // A new row whose notes are one blank and nothing else, standing for an item being added;
    // returns its ID.
    int addPlaceholderItem();
    // The item's row, its pictures (pending ones too) and their previews, together.
    void discardItem(int itemId);
    // A new row with the twelve fields of the item's, stored values as they are, copies of its
    // pictures with their previews, in their order, and of its records beyond the twelve fields
    // (RecordCopy); all or nothing. Returns the new ID. A row that is not there is an Error.
    int copyItem(int itemId);

    struct PictureEntry {
        qint64 id;
        QString fileName;
    };
    // The item's pictures in the order they were added, without their data.
    std::vector<PictureEntry> pictures(int itemId);

    struct StoredPicture {
        // Nothing for data stored with a kind the program does not show (icons, metafiles).
        std::optional<PictureType> type;
        // Without the header older catalogues wrote before it (PictureFormat), shared rather
        // than copied.
        QByteArray data;
        QString fileName;
        // The JPEG's scan index where one was made for it (JpegScanIndex); else empty.
        QByteArray scanIndex = {};
    };
    // The picture's data as stored; empty for an ID that has no row.
    StoredPicture readPicture(qint64 pictureId);
    // Stores a picture of the item under its file name, with its preview and its scan index
    // when it has them and its turn, together; returns the picture's ID.
    qint64 addPicture(int itemId, const PreparedPicture& picture);
    // The item's picture whose stored bytes are exactly `data`; nothing when it has none.
    std::optional<qint64> findPicture(int itemId, const QByteArray& data);
    // The picture, its preview and its turn, together.
    void deletePicture(qint64 pictureId);

    // A picture added in an item editor, stored as addPicture() does and pending until the editor
    // is confirmed (PendingPictures); returns its ID.
    qint64 addPendingPicture(int itemId, const PreparedPicture& picture);
    // The editor was confirmed: the item's pending pictures are its own.
    void keepPendingPictures(int itemId);
    // The editor was cancelled: the item's pending pictures go, with their previews and turns.
    void discardPendingPictures(int itemId);
    // Every pending picture goes: they belong to an editor that never closed, in a run that ended
    // without closing it. For the start, before any editor opens; nothing in a read-only database.
    void discardLeftOverPictures();

    // How the picture is turned for display; nothing when its orientation was never recorded
    // (a picture added by an earlier version) or the database keeps no turns.
    std::optional<PictureTurn> readTurn(qint64 pictureId);
    // How the picture is turned for display, as every view shows it. For a picture whose
    // orientation was never recorded it is read from the picture's data and recorded, where the
    // database takes it; data of a kind not shown, or that tells no orientation, is upright.
    PictureTurn pictureTurn(qint64 pictureId);
    // Records how the picture is turned. A database that keeps no turns (one not brought up to
    // date) is an Error.
    void writeTurn(qint64 pictureId, PictureTurn turn);

    // Stores the scan index made for a picture stored without one, empty for a picture that
    // gets none. Does nothing in a database that keeps no scan indexes.
    void writeScanIndex(qint64 pictureId, const QByteArray& index);
    // The JPEG pictures that were stored without a scan index; none in a database that keeps no
    // scan indexes.
    std::vector<qint64> picturesWithoutScanIndex();

    // The picture's preview; empty when it has none, or none that can be trusted (see
    // CollectionSchema::previewsMarked), or the database has no previews.
    QByteArray readPreview(qint64 pictureId);
    // Stores the preview of a picture, replacing the one it had. Does nothing in a database whose
    // previews are not marked: they could not be told from the damaged ones.
    void writePreview(qint64 pictureId, const QByteArray& preview);

    // The code of the access password as stored; empty for none.
    QString passwordCode();
    // Stores the code, in the one row the login reads, making the row when it is missing.
    void setPasswordCode(const QString& code);

private:
    // What the database offers, read once per opening of the connection.
    const CollectionSchema::State& schema();
    bool previewsTrusted();

    DatabaseConnection connection_;
    std::optional<CollectionSchema::State> schema_;
    qint64 upkeepRows_ = 0;
};

} // namespace koravel
