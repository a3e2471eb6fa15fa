// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/ExtendedRecord.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;

namespace koravel {

// A place where items are kept, in the user's tree of places (房间 › 柜 › 层 › 盒).
struct StoragePlace {
    qint64 id = 0;
    // 0 for a place at the top.
    qint64 parentId = 0;
    QString name;

    bool operator==(const StoragePlace&) const = default;
};

// The user's storage places, where each item is kept now and the history of its moves. Changes
// run inside the caller's transaction (ExtendedRecords); reading a database without the record
// tables finds no place.
class StoragePlaces {
public:
    // Every place, each before the places in it, those in one place in the user's order.
    static std::vector<StoragePlace> all(sqlite3* db);

    // Adds a place as the last one in `parentId` (0: at the top) and gives its ID. The name is
    // stored without blanks around it; an empty one, one holding "›" and one that a place beside
    // it has already are refused.
    static qint64 add(sqlite3* db, qint64 parentId, const QString& name);
    // Renames a place, refusing the same names as add.
    static void rename(sqlite3* db, qint64 placeId, const QString& name);
    // Removes a place that holds no other place and where no item is kept now. Moves that went
    // through it stay in the history as they were.
    static void remove(sqlite3* db, qint64 placeId);

    // The names of the places from the top down to `placeId`; empty for 0 and a place not there.
    static QStringList path(sqlite3* db, qint64 placeId);
    // A path as the windows and the history show it: "书房 › 柜一 › 第二层".
    static QString pathText(const QStringList& path);

    // Where the item is kept now; 0 for nowhere recorded.
    static qint64 placeOf(sqlite3* db, int itemId);
    // Moves the item to `placeId` (0: nowhere) and appends the move, on `date` for `reason`, to
    // its history. Moving an item to where it is changes nothing and gives false.
    static bool moveItem(sqlite3* db, int itemId, qint64 placeId, const QDate& date, const QString& reason);
    // The item's moves, oldest first.
    static std::vector<LocationMove> movesOf(sqlite3* db, int itemId);
};

} // namespace koravel
