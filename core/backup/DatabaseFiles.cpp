// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/DatabaseFiles.h"

#include "core/Error.h"
#include "core/database/SqliteCalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace koravel {
namespace {

// Pages copied per step: at the usual 4 KiB a page, about a megabyte between two progress reports.
constexpr int kPagesPerStep = 256;
// Pause before a busy backup step is tried again; copy() adds these pauses up against
// kBusyTimeoutMs.
constexpr int kBusyRetryMs = 50;

// Lets a unique_ptr own the backup handle, so that it is finished when copy() throws as well as
// when it ends.
struct BackupFinisher {
    void operator()(sqlite3_backup* backup) const noexcept { sqlite3_backup_finish(backup); }
};

SqliteDatabase openFile(const QString& path, int flags, const QString& doing) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // SQLite usually hands out a connection even when opening fails, so it is owned before the
    // code is checked and gets closed on the throw.
    SqliteDatabase db(raw);
    if (code != SQLITE_OK)
        throw sqlite::failure(raw, code, doing);
    sqlite3_busy_timeout(raw, sqlite::kBusyTimeoutMs);
    return db;
}

} // namespace

SqliteDatabase DatabaseFiles::openForReading(const QString& path) {
    const QString doing = QStringLiteral("无法打开数据库“%1”").arg(QDir::toNativeSeparators(path));
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("%1：文件不存在").arg(doing));
    SqliteDatabase db = openFile(path, SQLITE_OPEN_READONLY, doing);
    // Opening alone does not read the file. This query makes SQLite read the header and schema, so
    // a file that is no database fails here and not in a caller's first query.
    sqlite::runScript(db.get(), QStringLiteral("SELECT count(*) FROM sqlite_master"), doing);
    return db;
}

void DatabaseFiles::copy(const QString& source, const QString& target, const Progress& progress) {
    const QString doing = QStringLiteral("无法复制数据库“%1”").arg(QDir::toNativeSeparators(source));
    // Read-write, so that a journal left by an interrupted write is rolled back before the copy.
    SqliteDatabase from = sqlite::openExisting(source);
    // Without the create flag the target must already exist; SQLite takes an empty file as an
    // empty database.
    SqliteDatabase to = openFile(target, SQLITE_OPEN_READWRITE, doing);
    // The copy is a scratch file: if it is cut short it is thrown away, so it needs no journal.
    sqlite::runScript(to.get(), QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"), doing);

    // Declared after both connections, so it is destroyed before them: a backup has to be finished
    // before its connections close.
    const std::unique_ptr<sqlite3_backup, BackupFinisher> backup(
        sqlite3_backup_init(to.get(), "main", from.get(), "main"));
    // SQLite leaves the error of a failed init on the target connection, not on the source.
    if (!backup)
        throw sqlite::failure(to.get(), sqlite3_errcode(to.get()), doing);
    int waited = 0;
    for (;;) {
        const int code = sqlite3_backup_step(backup.get(), kPagesPerStep);
        if (code == SQLITE_DONE)
            break;
        // Busy and locked are passing states: the backup keeps its position and the same step is
        // tried again. The pauses add up over the whole copy and are not reset by a step that
        // succeeds.
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            if (waited >= sqlite::kBusyTimeoutMs)
                throw sqlite::failure(from.get(), code, doing);
            sqlite3_sleep(kBusyRetryMs);
            waited += kBusyRetryMs;
            continue;
        }
        // A failed step leaves no message on either connection: the code alone tells what failed.
        if (code != SQLITE_OK)
            throw sqlite::failure(nullptr, code, doing);
        // Both counts are as of the last step: with 1024 pages, the first step leaves 768 and
        // reports 0.25. A cancel thrown from here finishes the backup and closes both connections
        // on its way out.
        const int total = sqlite3_backup_pagecount(backup.get());
        if (total > 0)
            reportProgress(progress, double(total - sqlite3_backup_remaining(backup.get())) / total);
    }
    // The step that ends the copy leaves the loop before reporting, so the full fraction is
    // reported here.
    reportProgress(progress, 1.0);
}

QStringList DatabaseFiles::integrityProblems(sqlite3* db) {
    QStringList problems;
    forEachRow(db, QStringLiteral("PRAGMA integrity_check"), [&](sqlite3_stmt* row) {
        const QString line = text(row, 0);
        // A sound database answers with the single row "ok"; otherwise each row describes a
        // problem and is kept as it stands.
        if (line != QLatin1String("ok"))
            problems << line;
    });
    return problems;
}

bool DatabaseFiles::hasTable(sqlite3* db, const QString& table) {
    const QString doing = QStringLiteral("无法读取数据库");
    SqliteStatement statement = sqlite::prepare(
        db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?"), doing);
    const QByteArray name = table.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_text(statement.get(), 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    const int code = sqlite3_step(statement.get());
    // count(*) gives one row even when nothing matches, so any other code is a failure and not a
    // missing table.
    if (code != SQLITE_ROW)
        throw sqlite::failure(db, code, doing);
    return sqlite3_column_int(statement.get(), 0) > 0;
}

void DatabaseFiles::forEachRow(sqlite3* db, const QString& sql, const std::function<void(sqlite3_stmt*)>& row,
                               const std::vector<qint64>& numbers) {
    const QString doing = QStringLiteral("无法读取数据库");
    SqliteStatement statement = sqlite::prepare(db, sql, doing);
    // SQLite counts parameters from 1, so numbers[0] goes to the first one.
    for (std::size_t index = 0; index < numbers.size(); ++index)
        sqlite3_bind_int64(statement.get(), int(index) + 1, numbers[index]);
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW)
        row(statement.get());
    // The loop ends on any code but SQLITE_ROW, and SQLITE_DONE alone means that the rows ran out.
    // On an error, `row` may already have been handed some of them.
    if (code != SQLITE_DONE)
        throw sqlite::failure(db, code, doing);
}

QString DatabaseFiles::text(sqlite3_stmt* row, int column) {
    // The text is fetched before its length: this call may convert the value to UTF-8, and the
    // byte count has to be that of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text != nullptr ? QString::fromUtf8(text, sqlite3_column_bytes(row, column)) : QString();
}

// Later rows are stepped through but ignored. The result is 0 when there is no row or the value is
// NULL.
qint64 DatabaseFiles::number(sqlite3* db, const QString& sql) {
    qint64 value = 0;
    bool first = true;
    forEachRow(db, sql, [&](sqlite3_stmt* row) {
        if (first)
            value = sqlite3_column_int64(row, 0);
        first = false;
    });
    return value;
}

} // namespace koravel
