// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

class DatabaseConnection;

// The tables of the collection database, and how a database made by an earlier version of the
// program is brought up to date. PRAGMA user_version tells a database's version: one number for
// one ordered list of steps, each of which brings a database of the version before it up to its
// own. A version, once given out, keeps its meaning for good; a later change of the schema takes
// the next number. A database is brought up to date when its collection is opened for writing
// (CollectionOpening), with a backup first; everything else uses a database as it finds it.
class CollectionSchema {
public:
    //   0  as the first program made it: collinfo, pic, pws, and picpreview in some.
    //   1  previewsMarked: picpreview is there, and every preview in it is whole. The program once
    //      wrote every preview over trustedPreviewSize with bytes missing: the step deletes those,
    //      and a database that stays below it is read without them.
    //   2  recordTables: the tables of the records beyond the twelve fields (RecordTables).
    //   3  pictureTurns: picturn, how each picture is turned for display (its Exif orientation
    //      and the user's quarter turns), kept beside the bytes, which never change.
    //   4  scanIndexes: picscan, the index of a JPEG's entropy-coded data (JpegScanIndex) that
    //      lets the viewer decode a band of rows alone; a picture stored before has none until it
    //      is made for it.
    static constexpr int previewsMarked = 1;
    static constexpr int recordTables = 2;
    static constexpr int pictureTurns = 3;
    static constexpr int scanIndexes = 4;
    // The version this program makes and brings databases to.
    static constexpr int latest = scanIndexes;

    // The largest preview that every version of the program wrote whole: its JPEG encoder once
    // lost bytes whenever its output outgrew its first block of 64 KB.
    static constexpr qint64 trustedPreviewSize = 64 * 1024;

    // The whole script of a new collection database, at `latest`.
    static QString script();

    // What an open database offers.
    struct State {
        int version = 0;
        bool hasPreviewTable = false;
        bool hasTurnTable = false;
        bool hasScanIndexTable = false;
    };
    // Throws Error when the database cannot be read.
    static State stateOf(DatabaseConnection& connection);

    // Takes the steps from the database's version up to `latest` and sets the version, in one
    // transaction (a part of the caller's when one is open), so that the database takes all of
    // them or none. A database at `latest`, or of a newer program, is left as it is. Gives the
    // version found. Throws Error.
    static int upgrade(DatabaseConnection& connection);
};

} // namespace koravel
