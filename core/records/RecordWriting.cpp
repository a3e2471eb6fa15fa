// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RecordWriting.h"

#include "core/Error.h"
#include "core/records/RecordStatement.h"
#include "core/records/RecordTables.h"

#include <sqlite3.h>

#include <cmath>

namespace koravel::records {

QString readingFailed() {
    return QStringLiteral("无法读取藏品资料");
}

QString writingFailed() {
    return QStringLiteral("无法保存藏品资料");
}

void requireTransaction(sqlite3* db) {
    // SQLite is in autocommit mode exactly when no transaction is open, so a value other than 0
    // means the caller has not begun one.
    if (sqlite3_get_autocommit(db) != 0)
        throw Error(QStringLiteral("%1：藏品资料只能在事务中修改").arg(writingFailed()));
    if (!RecordTables::present(db))
        throw Error(QStringLiteral("%1：数据库尚未升级，没有存放这些资料的表").arg(writingFailed()));
}

void requireItem(sqlite3* db, int itemId) {
    requireTransaction(db);
    // The transaction and the tables are checked first, so the message names the more basic
    // obstacle.
    RecordStatement item(db, QStringLiteral("SELECT 1 FROM collinfo WHERE ID=?"), writingFailed());
    item.bind({qint64(itemId)});
    if (!item.next())
        throw Error(QStringLiteral("%1：编号 %2 的藏品在数据库中没有记录").arg(writingFailed()).arg(itemId));
}

void requireChoice(const QString& entry, const QString& field, const QString& value,
                   const QStringList& choices) {
    // An empty value means that nothing was chosen and passes. The texts go into the message in a
    // single arg() call, so a "%1" typed by the user is not taken for a placeholder.
    if (!value.isEmpty() && !choices.contains(value))
        throw Error(QStringLiteral("%1：%2的%3“%4”不是可选的一项（可选：%5）")
                        .arg(writingFailed(), entry, field, value, choices.join(QStringLiteral("、"))));
}

void requireAmount(const QString& entry, const QString& field, std::optional<double> amount) {
    // The test for a finite number is needed beside the comparison, because NaN < 0 is false. No
    // amount and 0 both pass; -0.5, NaN and infinity are refused.
    if (amount && (!std::isfinite(*amount) || *amount < 0))
        throw Error(QStringLiteral("%1：%2的%3必须是不小于 0 的数").arg(writingFailed(), entry, field));
}

void requireLink(sqlite3* db, int itemId, const QString& entry, const QString& table, qint64 id) {
    // ID 0 stands for no link, so there is nothing to look up.
    if (id == 0)
        return;
    // A table name cannot be a bound parameter, so it is put into the SQL text; callers must pass
    // a fixed name, never typed text. Matching collid too refuses a row that exists but belongs to
    // another item.
    RecordStatement linked(db, QStringLiteral("SELECT 1 FROM %1 WHERE ID=? AND collid=?").arg(table),
                           writingFailed());
    linked.bind({id, qint64(itemId)});
    if (!linked.next()) {
        const QString what = table == QLatin1String("pic") ? QStringLiteral("图片") : QStringLiteral("附件");
        throw Error(QStringLiteral("%1：%2所链接的%3（编号 %4）不属于这件藏品")
                        .arg(writingFailed(), entry, what)
                        .arg(id));
    }
}

QString entryName(std::size_t index, const QString& what) {
    return QStringLiteral("第 %1 条%2").arg(index + 1).arg(what);
}

void replaceRows(sqlite3* db, int itemId, const QString& table, const QStringList& columns,
                 const std::vector<std::vector<DatabaseValue>>& rows) {
    // The old rows go first, so an empty `rows` simply clears the item's entries. If an insert
    // fails later, only the caller's rollback brings them back.
    run(db, QStringLiteral("DELETE FROM %1 WHERE collid=?").arg(table), {qint64(itemId)});
    QStringList placeholders;
    // Two more placeholders than columns, for collid and seq: three columns give five "?".
    for (qsizetype column = 0; column < columns.size() + 2; ++column)
        placeholders << QStringLiteral("?");
    RecordStatement insert(
        db,
        QStringLiteral("INSERT INTO %1 (collid, seq, %2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
        writingFailed());
    for (std::size_t seq = 0; seq < rows.size(); ++seq) {
        // The item and the position come first, matching the column list of the INSERT. Each row
        // must hold as many values as `columns` has names, in the same order.
        std::vector<DatabaseValue> values{qint64(itemId), qint64(seq)};
        values.insert(values.end(), rows[seq].begin(), rows[seq].end());
        insert.bind(std::move(values));
        insert.run();
    }
}

void run(sqlite3* db, const QString& sql, std::vector<DatabaseValue> values) {
    RecordStatement statement(db, sql, writingFailed());
    statement.bind(std::move(values));
    statement.run();
}

} // namespace koravel::records
