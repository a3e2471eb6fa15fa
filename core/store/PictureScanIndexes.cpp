// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/PictureScanIndexes.h"

#include "core/database/DatabaseQuery.h"

namespace koravel {
namespace {

// Binds only the first parameter. A statement with more has the others bound by the caller after
// this call, since it replaces the statement.
void prepare(DatabaseQuery& query, const QString& statement, qint64 number) {
    query.clear();
    query.addLine(statement);
    query.bindInt(1, number);
}

} // namespace

// The values come from a select so that the exists test can hold them back: for a missing picture
// it yields no row, and nothing is inserted and no error raised. An index the picture already has
// is replaced.
void PictureScanIndexes::write(DatabaseQuery& query, qint64 pictureId, const QByteArray& index) {
    // Never for a picture deleted meanwhile.
    prepare(query,
            QStringLiteral("insert or replace into picscan (picid, scanindex) select ?, ? "
                           "where exists (select 1 from pic where id=?)"),
            pictureId);
    query.bindBytes(2, index);
    // The picture's number is needed twice, as the new row's picid and in the exists test, and
    // each question mark takes its own binding.
    query.bindInt(3, pictureId);
    query.execute();
}

// No row and a row with an empty index look alike to the caller; jpegsWithout() is what tells them
// apart.
QByteArray PictureScanIndexes::read(DatabaseQuery& query, qint64 pictureId) {
    prepare(query, QStringLiteral("select scanindex from picscan where picid=?"), pictureId);
    query.open();
    return query.isEndOfResult() ? QByteArray() : query.readBytes(QStringLiteral("scanindex"));
}

// A row with an empty index counts as present, so a picture already found to get none is not
// listed again.
std::vector<qint64> PictureScanIndexes::jpegsWithout(DatabaseQuery& query) {
    query.clear();
    query.addLine(
        QStringLiteral("select id from pic where exc='jpg' and id not in (select picid from picscan) "
                       "order by id"));
    query.open();
    std::vector<qint64> ids;
    for (; !query.isEndOfResult(); query.next())
        ids.push_back(query.readText(QStringLiteral("ID")).toLongLong());
    return ids;
}

// The new row's number is parameter 1 and the source is parameter 2, the reverse of the arguments:
// copying from 5 to 9 binds 9, then 5. A source without a row adds nothing.
void PictureScanIndexes::copy(DatabaseQuery& query, qint64 fromPicture, qint64 toPicture) {
    prepare(query,
            QStringLiteral(
                "insert into picscan (picid, scanindex) select ?, scanindex from picscan where picid=?"),
            toPicture);
    query.bindInt(2, fromPicture);
    query.execute();
}

void PictureScanIndexes::removeOfPicture(DatabaseQuery& query, qint64 pictureId) {
    prepare(query, QStringLiteral("delete from picscan where picid=?"), pictureId);
    query.execute();
}

// Must run before the item's rows in pic are deleted, because the subquery finds the pictures
// through them.
void PictureScanIndexes::removeOfItem(DatabaseQuery& query, qint64 itemId) {
    prepare(query, QStringLiteral("delete from picscan where picid in (select id from pic where collid=?)"),
            itemId);
    query.execute();
}

} // namespace koravel
