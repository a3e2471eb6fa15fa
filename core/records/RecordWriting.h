// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/DatabaseValue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;

namespace koravel {

// What every change of the records shares: the checks before it and the rows it writes.
namespace records {

// The openings of the records' messages.
QString readingFailed();
QString writingFailed();

// Refuses a change outside a transaction (each statement would stand alone and a failure halfway
// would leave half of it) and a database without the record tables.
void requireTransaction(sqlite3* db);
// As requireTransaction, and refuses an item without its record in collinfo.
void requireItem(sqlite3* db, int itemId);

// Refuses `value` unless it is empty or one of `choices`. `entry` names the entry for the message
// ("第 2 条款识"), `field` the field ("类别").
void requireChoice(const QString& entry, const QString& field, const QString& value,
                   const QStringList& choices);
// Refuses an amount that is negative or not a number.
void requireAmount(const QString& entry, const QString& field, std::optional<double> amount);
// Refuses a link to a row of `table` (pic or document) that is not the item's.
void requireLink(sqlite3* db, int itemId, const QString& entry, const QString& table, qint64 id);

// "第 N 条" + what, N counted from 1.
QString entryName(std::size_t index, const QString& what);

// Replaces the item's rows in `table` by `rows`, each given its values for `columns` in order
// and numbered by seq from 0.
void replaceRows(sqlite3* db, int itemId, const QString& table, const QStringList& columns,
                 const std::vector<std::vector<DatabaseValue>>& rows);

// Runs a statement that returns no rows, its parameters bound to `values` in order.
void run(sqlite3* db, const QString& sql, std::vector<DatabaseValue> values);

} // namespace records
} // namespace koravel
