// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/StoragePlaces.h"

#include "core/Error.h"
#include "core/records/RecordStatement.h"
#include "core/records/RecordTables.h"
#include "core/records/RecordWriting.h"

#include <sqlite3.h>

#include <map>
#include <set>

namespace koravel {
namespace {

// Names may not contain "›" (checkedName), so a joined path shows clearly where one name ends and
// the next begins.
const QString& separator() {
    static const QString text = QStringLiteral(" › ");
    return text;
}

QString writingPlacesFailed() {
    return QStringLiteral("无法保存存放位置");
}

// The place's parent, or nullopt when there is no such place.
std::optional<qint64> parentOf(sqlite3* db, qint64 placeId) {
    // coalesce turns the NULL parent of a top place into 0, which keeps "at the top" apart from
    // "no such place", the nullopt.
    RecordStatement place(db, QStringLiteral("SELECT coalesce(parent, 0) FROM place WHERE ID=?"),
                          records::readingFailed());
    place.bind({placeId});
    if (!place.next())
        return std::nullopt;
    return place.integer(0);
}

void requirePlace(sqlite3* db, qint64 placeId) {
    // 0 passes without a lookup: it means the top of the tree for add() and nowhere for
    // moveItem().
    if (placeId != 0 && !parentOf(db, placeId))
        throw Error(QStringLiteral("%1：没有编号为 %2 的位置").arg(writingPlacesFailed()).arg(placeId));
}

// The name as it is stored, without blanks around it.
QString checkedName(sqlite3* db, qint64 parentId, qint64 placeId, const QString& typed) {
    // Trimming comes before the checks, so a name of blanks alone counts as empty and " 柜一 "
    // clashes with "柜一".
    const QString name = typed.trimmed();
    if (name.isEmpty())
        throw Error(QStringLiteral("%1：位置名称不能为空").arg(writingPlacesFailed()));
    if (name.contains(QStringLiteral("›")))
        throw Error(QStringLiteral("%1：位置名称不能含有“›”").arg(writingPlacesFailed()));
    // The place itself is left out of the search, so a rename to its present name is accepted.
    // add() passes 0 as placeId, having no ID yet.
    RecordStatement sibling(
        db, QStringLiteral("SELECT 1 FROM place WHERE coalesce(parent, 0)=? AND name=? AND ID<>?"),
        records::readingFailed());
    sibling.bind({parentId, name, placeId});
    if (sibling.next())
        throw Error(QStringLiteral("%1：同一处已有名为“%2”的位置").arg(writingPlacesFailed(), name));
    return name;
}

// `sql` must take one parameter, the place's ID. The first row settles the answer; the others are
// not read.
bool holdsAnything(sqlite3* db, const QString& sql, qint64 placeId) {
    RecordStatement rows(db, sql, records::readingFailed());
    rows.bind({placeId});
    return rows.next();
}

} // namespace

std::vector<StoragePlace> StoragePlaces::all(sqlite3* db) {
    std::vector<StoragePlace> places;
    if (!RecordTables::present(db))
        return places;
    // The rows are grouped by parent in one pass, with top places under 0. As they arrive sorted
    // by seq, each group is already in the user's order.
    std::map<qint64, std::vector<StoragePlace>> byParent;
    RecordStatement rows(db,
                         QStringLiteral("SELECT ID, coalesce(parent, 0), name FROM place ORDER BY seq, ID"),
                         records::readingFailed());
    while (rows.next())
        byParent[rows.integer(1)].push_back({rows.integer(0), rows.integer(1), rows.text(2)});
    // Depth first from the top, each place once, so that a damaged table with a loop of parents
    // cannot keep this going.
    std::set<qint64> visited;
    // The vector serves as a stack read from its end, so siblings go on in reverse. With A and B
    // at the top and C and D in A, it starts as B, A; taking A adds D, C, and the result is A, C,
    // D, B. A place whose chain of parents does not lead up to 0 is not reached and not listed.
    std::vector<StoragePlace> pending(byParent[0].rbegin(), byParent[0].rend());
    while (!pending.empty()) {
        const StoragePlace place = pending.back();
        pending.pop_back();
        if (!visited.insert(place.id).second)
            continue;
        places.push_back(place);
        const std::vector<StoragePlace>& inside = byParent[place.id];
        pending.insert(pending.end(), inside.rbegin(), inside.rend());
    }
    return places;
}

qint64 StoragePlaces::add(sqlite3* db, qint64 parentId, const QString& name) {
    records::requireTransaction(db);
    requirePlace(db, parentId);
    const QString stored = checkedName(db, parentId, 0, name);
    // The new seq is one above the highest among the siblings: 0, 1 and 4 give 5, and the first
    // place in a parent gets 0. The parent is stored as NULL for the top but compared as 0,
    // because in SQL NULL equals nothing.
    records::run(
        db,
        QStringLiteral("INSERT INTO place (parent, seq, name) VALUES (?, (SELECT coalesce(max(seq) + 1, "
                       "0) FROM place WHERE coalesce(parent, 0)=?), ?)"),
        {idValue(parentId), parentId, stored});
    // The ID belongs to the latest insert on this connection, so no other insert may come between.
    return sqlite3_last_insert_rowid(db);
}

void StoragePlaces::rename(sqlite3* db, qint64 placeId, const QString& name) {
    records::requireTransaction(db);
    // The parent is needed to know which siblings the new name must differ from; the place keeps
    // its parent and seq.
    const std::optional<qint64> parent = parentOf(db, placeId);
    if (!parent)
        throw Error(QStringLiteral("%1：没有编号为 %2 的位置").arg(writingPlacesFailed()).arg(placeId));
    records::run(db, QStringLiteral("UPDATE place SET name=? WHERE ID=?"),
                 {checkedName(db, *parent, placeId, name), placeId});
}

void StoragePlaces::remove(sqlite3* db, qint64 placeId) {
    records::requireTransaction(db);
    if (placeId == 0 || !parentOf(db, placeId))
        throw Error(QStringLiteral("%1：没有编号为 %2 的位置").arg(writingPlacesFailed()).arg(placeId));
    // The full path is built for the two refusals below, so that the user can tell apart places
    // with the same name in different rooms.
    const QString name = pathText(path(db, placeId));
    // Only places directly inside need checking, since anything deeper hangs from one of them.
    // Deleting a place that holds others would leave their parent pointing to no row.
    if (holdsAnything(db, QStringLiteral("SELECT 1 FROM place WHERE parent=?"), placeId))
        throw Error(QStringLiteral("%1：“%2”中还有别的位置，请先删除它们").arg(writingPlacesFailed(), name));
    if (holdsAnything(db, QStringLiteral("SELECT 1 FROM itemplace WHERE placeid=?"), placeId))
        throw Error(
            QStringLiteral("%1：“%2”中还存放着藏品，请先把它们移走").arg(writingPlacesFailed(), name));
    records::run(db, QStringLiteral("DELETE FROM place WHERE ID=?"), {placeId});
}

QStringList StoragePlaces::path(sqlite3* db, qint64 placeId) {
    QStringList names;
    if (placeId == 0 || !RecordTables::present(db))
        return names;
    RecordStatement place(db, QStringLiteral("SELECT coalesce(parent, 0), name FROM place WHERE ID=?"),
                          records::readingFailed());
    std::set<qint64> visited;
    // Climbs from the place to the top, putting each name in front of those found before. If 7
    // lies in 3 and 3 is at the top, it reads 7, then 3, and stops at parent 0. A repeated ID ends
    // the climb too, and a missing parent leaves the part of the path found so far.
    for (qint64 id = placeId; id != 0 && visited.insert(id).second;) {
        place.bind({id});
        if (!place.next())
            break;
        names.prepend(place.text(1));
        id = place.integer(0);
    }
    return names;
}

QString StoragePlaces::pathText(const QStringList& path) {
    return path.join(separator());
}

qint64 StoragePlaces::placeOf(sqlite3* db, int itemId) {
    if (!RecordTables::present(db))
        return 0;
    RecordStatement place(db, QStringLiteral("SELECT placeid FROM itemplace WHERE collid=?"),
                          records::readingFailed());
    place.bind({qint64(itemId)});
    return place.next() ? place.integer(0) : 0;
}

bool StoragePlaces::moveItem(sqlite3* db, int itemId, qint64 placeId, const QDate& date,
                             const QString& reason) {
    records::requireItem(db, itemId);
    requirePlace(db, placeId);
    // Read before itemplace changes, since afterwards the old place could no longer be found for
    // the history.
    const qint64 from = placeOf(db, itemId);
    if (from == placeId)
        return false;
    // Nowhere is expressed by having no row, which placeOf() reads as 0. Otherwise the REPLACE
    // counts on collid being unique in itemplace to drop the item's earlier row.
    if (placeId == 0)
        records::run(db, QStringLiteral("DELETE FROM itemplace WHERE collid=?"), {qint64(itemId)});
    else
        records::run(db, QStringLiteral("INSERT OR REPLACE INTO itemplace (collid, placeid) VALUES (?, ?)"),
                     {qint64(itemId), placeId});
    // The history keeps both paths as text, not as IDs, so renaming or removing a place later does
    // not alter it. An origin or destination of 0 gives an empty text. The item's ID is bound
    // twice, once for the row and once for the search for its next seq.
    records::run(
        db,
        QStringLiteral("INSERT INTO placemove (collid, seq, date, origin, destination, reason) VALUES "
                       "(?, (SELECT coalesce(max(seq) + 1, 0) FROM placemove WHERE collid=?), ?, ?, ?, ?)"),
        {qint64(itemId), qint64(itemId), dateValue(date), pathText(path(db, from)),
         pathText(path(db, placeId)), reason});
    return true;
}

std::vector<LocationMove> StoragePlaces::movesOf(sqlite3* db, int itemId) {
    std::vector<LocationMove> moves;
    if (!RecordTables::present(db))
        return moves;
    // Sorted by the order in which the moves were recorded, not by date: a move entered later with
    // an earlier date still comes last.
    RecordStatement rows(
        db,
        QStringLiteral("SELECT date, origin, destination, reason FROM placemove WHERE collid=? "
                       "ORDER BY seq"),
        records::readingFailed());
    rows.bind({qint64(itemId)});
    while (rows.next())
        moves.push_back({rows.date(0), rows.text(1), rows.text(2), rows.text(3)});
    return moves;
}

} // namespace koravel
