// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/SqliteCalls.h"

#include "core/database/LockWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace koravel::sqlite {
namespace {

// Opens SQLite files, compiles and runs statements, and turns failing result codes into Error
// messages. openExisting() yields the owned connection whose raw handle the other calls take;
// prepare() yields an owned statement, which runToEnd() steps until it is done, while runScript()
// hands a whole text to SQLite without parameters. Failed SQLite calls mostly go through
// failure(), which reads the connection's latest error, so it has to run before another call on
// that connection replaces it.
QString explanation(int code) {
    // The low byte is the primary code, so extended codes match too: 517 (SQLITE_BUSY_SNAPSHOT) &
    // 0xFF is 5, SQLITE_BUSY.
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("数据库正被其他程序使用，请稍后再试");
    case SQLITE_NOTADB:
        return QStringLiteral("文件不是数据库");
    case SQLITE_CORRUPT:
        return QStringLiteral("数据库文件已损坏");
    case SQLITE_READONLY:
        return QStringLiteral("数据库文件只读，无法写入");
    case SQLITE_FULL:
        return QStringLiteral("磁盘已满");
    case SQLITE_CANTOPEN:
        return QStringLiteral("无法打开文件");
    case SQLITE_IOERR:
        return QStringLiteral("读写文件出错");
    default:
        return {};
    }
}

} // namespace

Error failure(sqlite3* db, int code, const QString& doing) {
    const QString reason = QString::fromUtf8(db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    const QString plain = explanation(code);
    if (plain.isEmpty())
        return Error(QStringLiteral("%1：%2").arg(doing, reason));
    // All three texts go in with one arg() call, so a "%1" inside a path or reason is not taken
    // for a placeholder.
    return Error(QStringLiteral("%1：%2（%3）").arg(doing, plain, reason));
}

SqliteDatabase openExisting(const QString& path) {
    const QString doing = QStringLiteral("无法打开收藏数据库“%1”").arg(QDir::toNativeSeparators(path));
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(QStringLiteral("%1：文件不存在").arg(doing));
    if (!info.isFile())
        throw Error(QStringLiteral("%1：这不是一个文件").arg(doing));

    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Owned before the code is checked, because SQLite usually hands back a handle even when
    // opening fails, and it must still be closed.
    SqliteDatabase db(raw);
    if (code != SQLITE_OK)
        throw failure(raw, code, doing);
    // Set before the first read, so that the schema query below already waits for a lock.
    LockWaits::waitInTurn(raw);
    // Opening reads nothing yet. Reading the schema now makes a file that is not a database, or
    // one that another program holds locked, fail here with its name rather than at some later
    // statement.
    code = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        throw failure(raw, code, doing);
    return db;
}

SqliteStatement prepare(sqlite3* db, const QString& sql, const QString& doing) {
    const QByteArray text = sql.toUtf8();
    const char* const end = text.constData() + text.size();
    const char* rest = nullptr;
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, &rest);
    SqliteStatement statement(raw);
    if (code != SQLITE_OK)
        throw failure(db, code, doing);
    // Blank or comment-only text compiles without an error but gives no statement.
    if (!statement)
        throw Error(QStringLiteral("%1：没有要执行的语句").arg(doing));
    // Compiles what is left until the end: "delete from t; -- done" leaves only a comment and
    // passes, while "delete from t; delete from u" gives a second statement and is refused.
    while (rest != nullptr && rest < end) {
        sqlite3_stmt* extraRaw = nullptr;
        const char* next = nullptr;
        const int extraCode = sqlite3_prepare_v2(db, rest, static_cast<int>(end - rest), &extraRaw, &next);
        const SqliteStatement extra(extraRaw);
        if (extraCode != SQLITE_OK || extra)
            throw Error(QStringLiteral("%1：语句文本只能含有一条语句").arg(doing));
        if (next == rest)
            break;
        rest = next;
    }
    return statement;
}

void runToEnd(sqlite3* db, sqlite3_stmt* statement, const QString& doing) {
    int code = SQLITE_ROW;
    while (code == SQLITE_ROW)
        code = sqlite3_step(statement);
    if (code != SQLITE_DONE)
        throw failure(db, code, doing);
}

void runScript(sqlite3* db, const QString& script, const QString& doing) {
    // Execution stops at the first error; statements before it stay in effect unless the caller
    // has a transaction open to roll back.
    const int code = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        throw failure(db, code, doing);
}

} // namespace koravel::sqlite
