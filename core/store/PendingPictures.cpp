// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/PendingPictures.h"

#include "core/database/DatabaseQuery.h"

namespace koravel {
namespace {

// Records unconfirmed pictures as rows of bare picture IDs and finds an item's marks through the
// pic table. Reading and unmarking first check that the table exists, because SQLite rejects a
// statement on a missing one; only marking creates it. The helpers reuse the caller's query, so
// its earlier text and result are lost.
bool present(DatabaseQuery& query) {
    query.clear();
    query.addLine(QStringLiteral(
        "select count(*) as found from sqlite_master where type='table' and name='pendingpicture'"));
    query.open();
    return query.readInt(QStringLiteral("found")) != 0;
}

void run(DatabaseQuery& query, const QString& statement, qint64 number) {
    query.clear();
    query.addLine(statement);
    query.bindInt(1, number);
    query.execute();
}

std::vector<qint64> ids(DatabaseQuery& query) {
    query.open();
    std::vector<qint64> found;
    // The ID passes through text to be converted to 64 bits; text that is not a number would
    // become 0.
    for (; !query.isEndOfResult(); query.next())
        found.push_back(query.readText(QStringLiteral("picid")).toLongLong());
    return found;
}

} // namespace

void PendingPictures::mark(DatabaseQuery& query, qint64 pictureId) {
    query.clear();
    query.addLine(QStringLiteral("create table if not exists pendingpicture (picid INTEGER PRIMARY KEY)"));
    query.execute();
    // picid is the primary key, so marking the same picture twice leaves one row.
    run(query, QStringLiteral("insert or replace into pendingpicture (picid) values (?)"), pictureId);
}

std::vector<qint64> PendingPictures::ofItem(DatabaseQuery& query, qint64 itemId) {
    if (!present(query))
        return {};
    query.clear();
    // The join drops a mark whose pic row is gone; all() still returns it.
    query.addLine(QStringLiteral("select picid from pendingpicture join pic on pic.ID=picid where collid=? "
                                 "order by picid"));
    query.bindInt(1, itemId);
    return ids(query);
}

std::vector<qint64> PendingPictures::all(DatabaseQuery& query) {
    if (!present(query))
        return {};
    query.clear();
    query.addLine(QStringLiteral("select picid from pendingpicture order by picid"));
    return ids(query);
}

// Marks are matched through pic, so this must run while the item's picture rows still exist.
void PendingPictures::unmarkOfItem(DatabaseQuery& query, qint64 itemId) {
    if (present(query))
        run(query,
            QStringLiteral("delete from pendingpicture where picid in (select ID from pic where collid=?)"),
            itemId);
}

void PendingPictures::unmark(DatabaseQuery& query, qint64 pictureId) {
    if (present(query))
        run(query, QStringLiteral("delete from pendingpicture where picid=?"), pictureId);
}

} // namespace koravel
