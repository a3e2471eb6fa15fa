// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <vector>

namespace koravel {

class DatabaseQuery;

// The statements of pendingpicture (picid INTEGER PRIMARY KEY), for CollectionStore: the pictures
// added in an item editor that has not been confirmed yet. The editor stores a picture as it is
// added, off the GUI thread and a few at a time (PictureBatch), and marks it in the same
// transaction; its confirm takes the marks away, its cancel deletes the pictures marked. So the
// photos never wait in memory, however many and large, a confirm stores nothing but the removal of
// some marks, and a picture of an editor that never closed (the program killed) is still marked at
// the next start, which deletes it.
//
// The table is made at the first mark, in a database that lacks it; one without it has no
// pending pictures. Reading never makes it.
class PendingPictures {
public:
    static void mark(DatabaseQuery& query, qint64 pictureId);
    // The item's pending pictures, in the order they were stored.
    static std::vector<qint64> ofItem(DatabaseQuery& query, qint64 itemId);
    // Every pending picture, of whatever item.
    static std::vector<qint64> all(DatabaseQuery& query);
    static void unmarkOfItem(DatabaseQuery& query, qint64 itemId);
    static void unmark(DatabaseQuery& query, qint64 pictureId);
};

} // namespace koravel
