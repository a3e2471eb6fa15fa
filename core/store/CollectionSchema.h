// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

class DatabaseConnection;

// The tables of the collection database, and how a database made by an earlier version of the
// program is brought up to date. PRAGMA user_version tells a database's version; every version
// after the first is reached by one step of its own, and a database is brought up to date once,
// when it is opened, all its missing steps in one transaction.
class CollectionSchema {
public:
    // The version this program makes and brings databases to.
    //   0: the first tables, without previews.
    //   1: picpreview, the previews of large JPEGs (PicturePreview), every one of them whole. The
    //      program once wrote every preview over 64 KB with bytes missing: the step that marks a
    //      database as version 1 deletes those, and a database that stays below it is read
    //      without them.
    static constexpr int version = 1;

    // The whole script of a new collection database, at `version`.
    static QString script();

    // What an open database offers after bringUpToDate().
    struct State {
        int version = 0;
        bool hasPreviewTable = false;
    };

    // Runs the steps the database lacks, in one transaction. A database that cannot take them
    // (a read-only file, a database locked for longer than the busy timeout, a step refused) is
    // left as it was, and the state says what it has; it is used as it is, without what the
    // steps would have added. Throws Error only when the database cannot be read at all.
    static State bringUpToDate(DatabaseConnection& connection);
};

} // namespace koravel
