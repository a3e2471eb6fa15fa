// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <span>

struct sqlite3_stmt;

namespace koravel {

class StopGuard;

// Runs `select`, a statement whose "%1" stands for the list of IDs it looks up (… WHERE ID IN
// (%1)), on `ids` a batch of `batchSize` at a time: one statement per batch, prepared once for
// all full batches. Hands every row to `row`. Fails through the guard: Stopped when stopped
// (looked at between batches too), else Error with `doing`.
void forEachRowOfIds(const StopGuard& guard, std::span<const int> ids, int batchSize, const QString& select,
                     const QString& doing, const std::function<void(sqlite3_stmt*)>& row);

} // namespace koravel
