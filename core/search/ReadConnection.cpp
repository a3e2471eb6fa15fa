// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/ReadConnection.h"

#include "core/database/SqliteCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace koravel {

ReadConnection::ReadConnection(QString databasePath) : path_(std::move(databasePath)) {}

sqlite3* ReadConnection::handle() {
    if (db_)
        return db_.get();
    const QString doing = QStringLiteral("无法打开收藏数据库“%1”").arg(QDir::toNativeSeparators(path_));
    if (!QFileInfo(path_).isFile())
        throw Error(QStringLiteral("%1：文件不存在").arg(doing));
    // One thread at a time uses the connection, so SQLite need not lock it at every call: over a
    // million rows the locking alone costs a fifth of a scan.
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(QFile::encodeName(path_).constData(), &raw,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    SqliteDatabase db(raw);
    if (code != SQLITE_OK)
        throw sqlite::failure(raw, code, doing);
    sqlite3_busy_timeout(raw, sqlite::kBusyTimeoutMs);
    // Reading the schema now makes a file that is not a database fail here, with its name.
    const int read = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (read != SQLITE_OK)
        throw sqlite::failure(raw, read, doing);
    db_ = std::move(db);
    return db_.get();
}

} // namespace koravel
