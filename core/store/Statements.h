#pragma once

#include <QByteArray>
#include <QString>

namespace koravel {

class DatabaseQuery;

// Every statement the program runs on the collection database, each under the name the windows
// use for it. A function sets the query's text (which closes any result it had open) and binds
// the statement's number; the caller then opens the query (item read, item write, picture list,
// picture name list, picture read, picture add, preview table check, preview read, password read
// and write) or executes it (the deletes, the preview table creation and the preview write).
// Item IDs, picture IDs and preview data go in as bound parameters, never as statement text.
class Statements {
public:
    // "select * from collinfo where id=" + item ID.
    static void itemRead(DatabaseQuery& query, int itemId);
    // The same text, opened to edit the row and write its twelve columns.
    static void itemWrite(DatabaseQuery& query, int itemId);
    // Works on the open, empty result of an item read: stores a new row whose BZ is one blank and
    // nothing else, and returns the ID the database gave it.
    static int itemPlaceholder(DatabaseQuery& query);
    // "delete from collinfo where id=" + item ID.
    static void itemDelete(DatabaseQuery& query, int itemId);
    // "delete from pic where collid=" + item ID.
    static void itemPicturesDelete(DatabaseQuery& query, int itemId);
    // The previews of the item's pictures; run before itemPicturesDelete, which they are found by.
    static void itemPreviewsDelete(DatabaseQuery& query, int itemId);

    // "select * from pic where collid=" + item ID.
    static void pictureList(DatabaseQuery& query, int itemId);
    // "select FileName,id from pic where collid=" + item ID.
    static void pictureNameList(DatabaseQuery& query, int itemId);
    // "select * from pic where id=" + picture ID. The picture ID is the text read from pic's ID
    // column; text that is not a number throws Error.
    static void pictureRead(DatabaseQuery& query, const QString& pictureId);
    // "select * from pic where id=0": an empty result to append a picture row to.
    static void pictureAdd(DatabaseQuery& query);
    // "delete from pic where id=" + picture ID, as pictureRead takes it.
    static void pictureDelete(DatabaseQuery& query, const QString& pictureId);

    // Previews of large pictures live in a table of their own, picpreview, which databases made
    // before it existed lack: reading checks for it, writing creates it when missing.
    // A result with the columns "n": 1 when the table is there, 0 when not, and "version": the
    // database's user_version (CollectionDatabase::version).
    static void previewTableCheck(DatabaseQuery& query);
    static void previewTableCreate(DatabaseQuery& query);
    // "select preview from picpreview where picid=" + picture ID, as pictureRead takes it.
    static void previewRead(DatabaseQuery& query, const QString& pictureId);
    // Stores the preview of a picture, as pictureRead takes its ID, replacing one it had.
    static void previewWrite(DatabaseQuery& query, const QString& pictureId, const QByteArray& preview);
    // Deletes every preview larger than `bytes`.
    static void previewsLargerThanDelete(DatabaseQuery& query, qint64 bytes);
    // Sets the database's user_version.
    static void versionWrite(DatabaseQuery& query, int version);
    // The preview of one picture, as pictureRead takes its ID.
    static void previewDelete(DatabaseQuery& query, const QString& pictureId);

    // "select * from pws where user='xitong'", read for its pass column.
    static void passwordRead(DatabaseQuery& query);
    // The same text, opened to edit the row and write its pass column.
    static void passwordWrite(DatabaseQuery& query);
};

} // namespace koravel
