// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/CollectionWriter.h"

#include "core/picture/Picture.h"
#include "core/picture/PicturePreview.h"
#include "core/store/CollectionDatabase.h"

#include <QFile>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace koravel::bench {
namespace {

// Writes items and pictures into a collection database through SQLite directly. Each writer opens
// its own connection, prepares its inserts once and then binds, steps and resets them for every
// row, with check turning SQLite's error codes into exceptions. The two deleters release
// connections and statements on every way out; statements are declared after their connection so
// that they are finalized first, as sqlite3_close refuses a connection that still has some.
struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Stepping reports success as SQLITE_DONE or SQLITE_ROW, not SQLITE_OK, so all three pass. The
// message is the connection's latest, so check must follow the failed call directly.
void check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

Database openDatabase(const QString& path) {
    sqlite3* db = nullptr;
    const int code =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // SQLite may hand back a connection even when opening fails, so it is owned before check can
    // throw. Without the create flag, a missing file is an error.
    Database owner(db);
    check(code, db);
    return owner;
}

Statement prepare(sqlite3* db, const char* text) {
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, text, -1, &statement, nullptr), db);
    return Statement(statement);
}

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The size is in bytes of UTF-8, not characters. SQLITE_TRANSIENT makes SQLite take its own
    // copy, since utf8 is gone when this function returns, before the statement is stepped.
    sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

void CollectionWriter::createWithItems(const QString& path, int itemCount) {
    QFile::remove(path);
    CollectionDatabase::createIfMissing(path);
    Database db = openDatabase(path);
    // One transaction spares a commit per row. If a row fails, the exception skips the commit and
    // closing the connection rolls back the rows.
    check(sqlite3_exec(db.get(), "begin", nullptr, nullptr, nullptr), db.get());
    Statement insert =
        prepare(db.get(), "insert into collinfo (CPBH, CPSL, CPND, CPCZ, CPCC, CPZL, GMSJ, GMJG, "
                          "CPPX, SZJG, GMDD, BZ) values (?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int id = 1; id <= itemCount; ++id) {
        sqlite3_stmt* row = insert.get();
        // Padded with zeros to six digits: id 42 becomes QH-000042.
        bindText(row, 1, QStringLiteral("QH-%1").arg(id, 6, 10, QLatin1Char('0')));
        // Cycles through 2, 3 and 1 for ids 1, 2 and 3.
        sqlite3_bind_int(row, 2, 1 + id % 3);
        bindText(row, 3, QStringLiteral("清代"));
        bindText(row, 4, QStringLiteral("瓷"));
        bindText(row, 5, QStringLiteral("高 30 厘米"));
        sqlite3_bind_double(row, 6, 1.5);
        bindText(row, 7, QStringLiteral("2020-02-29 00:00:00"));
        sqlite3_bind_double(row, 8, 12000.5);
        bindText(row, 9, QStringLiteral("上品"));
        sqlite3_bind_double(row, 10, 15000);
        bindText(row, 11, QStringLiteral("北京"));
        bindText(row, 12, QStringLiteral("釉色莹润，品相完好。"));
        check(sqlite3_step(row), db.get());
        // A stepped statement must be reset before it takes new values; the bindings stay until
        // they are overwritten.
        sqlite3_reset(row);
    }
    check(sqlite3_exec(db.get(), "commit", nullptr, nullptr, nullptr), db.get());
}

// The preview is made once and stored again for each picture, as all of them share the same data.
// Repeated calls for an item add further rows and start the file names from 1 again.
void CollectionWriter::addPictures(const QString& path, int itemId, const QByteArray& jpeg, int count) {
    // The preview the picture strip stores beside a picture it adds.
    const QByteArray preview = PicturePreview::make(Picture::fromStoredData(jpeg, PictureKind::Jpeg));
    Database db = openDatabase(path);
    Statement insert = prepare(db.get(), "insert into pic (collid, FileName, exc, pic) values (?,?,'jpg',?)");
    Statement insertPreview = prepare(db.get(), "insert into picpreview (picid, preview) values (?,?)");
    for (int i = 1; i <= count; ++i) {
        sqlite3_bind_int(insert.get(), 1, itemId);
        bindText(insert.get(), 2, QStringLiteral("图片%1.jpg").arg(i));
        // SQLITE_STATIC spares a copy of the whole picture per row; it holds because the caller's
        // jpeg outlives the statement.
        sqlite3_bind_blob(insert.get(), 3, jpeg.constData(), static_cast<int>(jpeg.size()), SQLITE_STATIC);
        check(sqlite3_step(insert.get()), db.get());
        sqlite3_reset(insert.get());
        // A picture for which no preview could be made is stored without a preview row.
        if (preview.isEmpty())
            continue;
        // The last inserted row is still the picture here; once the preview is inserted, this call
        // may return another id.
        sqlite3_bind_int64(insertPreview.get(), 1, sqlite3_last_insert_rowid(db.get()));
        sqlite3_bind_blob(insertPreview.get(), 2, preview.constData(), static_cast<int>(preview.size()),
                          SQLITE_STATIC);
        check(sqlite3_step(insertPreview.get()), db.get());
        sqlite3_reset(insertPreview.get());
    }
}

} // namespace koravel::bench
