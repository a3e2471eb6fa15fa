/*
 * Puts the SQL for items, pictures, previews and the password into a query that the caller owns,
 * replacing whatever statement it held. Running it is left to the caller, who opens the selects
 * and executes the rest, as PicturePreviews does. Varying values are bound as parameters, apart
 * from the version number, which is put into the text. itemPlaceholder() stands apart: it works on
 * a result already open and stores a row at once.
 */
#include "core/store/Statements.h"

#include "core/database/DatabaseQuery.h"
#include "core/Error.h"
#include "core/store/CollectionDatabase.h"

namespace koravel {
namespace {

void setStatement(DatabaseQuery& query, const QString& text) {
    query.clear();
    query.addLine(text);
}

void setStatement(DatabaseQuery& query, const QString& text, qint64 number) {
    setStatement(query, text);
    query.bindInt(1, number);
}

// Picture numbers arrive as text and the whole text must be a number: "12" gives 12, while "12a"
// and an empty text throw. This happens before the statement is set, so the query still holds its
// former one.
qint64 pictureNumber(const QString& pictureId) {
    bool ok = false;
    const qint64 number = pictureId.toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("图片编号“%1”无效").arg(pictureId));
    return number;
}

// Reading and writing share this select, since an item is changed by writing columns of its opened
// row.
QString itemSelect() {
    return QStringLiteral("select * from collinfo where id=?");
}

QString passwordSelect() {
    return QStringLiteral("select * from pws where user='xitong'");
}

} // namespace

void Statements::itemRead(DatabaseQuery& query, int itemId) {
    setStatement(query, itemSelect(), itemId);
}

void Statements::itemWrite(DatabaseQuery& query, int itemId) {
    setStatement(query, itemSelect(), itemId);
}

// Needs a result of collinfo already open, as it sets no statement of its own. The row is posted
// with a single space in BZ, and its ID is read only afterwards, from the last row of the result.
int Statements::itemPlaceholder(DatabaseQuery& query) {
    query.append();
    query.writeText(QStringLiteral("BZ"), QStringLiteral(" "));
    query.post();
    query.last();
    return query.readInt(QStringLiteral("ID"));
}

void Statements::itemDelete(DatabaseQuery& query, int itemId) {
    setStatement(query, QStringLiteral("delete from collinfo where id=?"), itemId);
}

void Statements::itemPicturesDelete(DatabaseQuery& query, int itemId) {
    setStatement(query, QStringLiteral("delete from pic where collid=?"), itemId);
}

// Finds the previews through the item's rows in pic, so it has to run before itemPicturesDelete();
// afterwards it would match nothing and leave the previews behind.
void Statements::itemPreviewsDelete(DatabaseQuery& query, int itemId) {
    setStatement(query,
                 QStringLiteral("delete from picpreview where picid in (select id from pic where collid=?)"),
                 itemId);
}

void Statements::pictureList(DatabaseQuery& query, int itemId) {
    setStatement(query, QStringLiteral("select * from pic where collid=?"), itemId);
}

// Fetches two columns instead of the whole rows that pictureList() brings, for callers that need
// no more than the names.
void Statements::pictureNameList(DatabaseQuery& query, int itemId) {
    setStatement(query, QStringLiteral("select FileName,id from pic where collid=?"), itemId);
}

void Statements::pictureRead(DatabaseQuery& query, const QString& pictureId) {
    setStatement(query, QStringLiteral("select * from pic where id=?"), pictureNumber(pictureId));
}

// The select serves to open a result with the columns of pic, to which the new picture is
// appended; id 0 is there to match no stored one.
void Statements::pictureAdd(DatabaseQuery& query) {
    setStatement(query, QStringLiteral("select * from pic where id=0"));
}

void Statements::pictureDelete(DatabaseQuery& query, const QString& pictureId) {
    setStatement(query, QStringLiteral("delete from pic where id=?"), pictureNumber(pictureId));
}

// Gives one row in every case: n is 1 or 0 for whether picpreview exists, and version is the
// database's user_version. The table is looked up in sqlite_master and not queried itself, so the
// statement also works where it is missing.
void Statements::previewTableCheck(DatabaseQuery& query) {
    setStatement(query, QStringLiteral("select (select count(*) from sqlite_master where type='table' and "
                                       "name='picpreview') as n, (select user_version from "
                                       "pragma_user_version) as version"));
}

// With IF NOT EXISTS this can run before each preview is written, as PicturePreviews::write()
// does, and changes nothing once the table is there.
void Statements::previewTableCreate(DatabaseQuery& query) {
    setStatement(query, QStringLiteral("CREATE TABLE IF NOT EXISTS ") + CollectionDatabase::previewTable());
}

void Statements::previewRead(DatabaseQuery& query, const QString& pictureId) {
    setStatement(query, QStringLiteral("select preview from picpreview where picid=?"),
                 pictureNumber(pictureId));
}

// A preview the picture already has is replaced, so writing twice leaves the later one.
void Statements::previewWrite(DatabaseQuery& query, const QString& pictureId, const QByteArray& preview) {
    setStatement(query, QStringLiteral("insert or replace into picpreview (picid, preview) values (?, ?)"),
                 pictureNumber(pictureId));
    query.bindBytes(2, preview);
}

// The limit itself is kept: with 65536, a preview of 65536 bytes stays and one of 65537 goes.
// PicturePreviews::read() compares the same way, and the two must agree.
void Statements::previewsLargerThanDelete(DatabaseQuery& query, qint64 bytes) {
    setStatement(query, QStringLiteral("delete from picpreview where length(preview) > ?"), bytes);
}

void Statements::versionWrite(DatabaseQuery& query, int version) {
    // A pragma takes no parameters; the number is the program's own.
    setStatement(query, QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// Deletes nothing, without an error, when the picture has no preview.
void Statements::previewDelete(DatabaseQuery& query, const QString& pictureId) {
    setStatement(query, QStringLiteral("delete from picpreview where picid=?"), pictureNumber(pictureId));
}

void Statements::passwordRead(DatabaseQuery& query) {
    setStatement(query, passwordSelect());
}

// The same select as for reading: the row is opened first and its columns are then written.
void Statements::passwordWrite(DatabaseQuery& query) {
    setStatement(query, passwordSelect());
}

} // namespace koravel
