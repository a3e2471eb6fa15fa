// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <span>

struct sqlite3_stmt;

namespace koravel {

class StopGuard;

// The few steps the search code takes with SQLite's statements, each failing through its
// StopGuard: Stopped when stopped, else Error with `doing`.
namespace sqlrows {

void bindText(sqlite3_stmt* statement, int index, const QString& text);
// Binds ids[0] to parameter `first`, ids[1] to the next, and so on.
void bindIds(sqlite3_stmt* statement, int first, std::span<const int> ids);

// Runs the prepared statement to its end, handing each row to `row`.
void forEachRow(const StopGuard& guard, sqlite3_stmt* statement, const QString& doing,
                const std::function<void(sqlite3_stmt*)>& row);

// Prepares and runs one statement without parameters, discarding any rows.
void run(const StopGuard& guard, const QString& sql, const QString& doing);

// A text column; NULL reads as empty text.
QString text(sqlite3_stmt* row, int column);

} // namespace sqlrows
} // namespace koravel
