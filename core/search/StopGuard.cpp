// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/StopGuard.h"

#include "core/database/SqliteCalls.h"

#include <sqlite3.h>

namespace koravel {
namespace {

// Virtual machine steps between two looks at the stop token: well under a millisecond.
constexpr int kStepsBetweenLooks = 10000;

// A nonzero result makes SQLite end the running statement with SQLITE_INTERRUPT.
int stopRequested(void* stop) {
    return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

} // namespace

// SQLite keeps the address of stop_, so the handler must go before the guard does. A connection
// has one progress handler, so a second guard on it would replace this one.
StopGuard::StopGuard(sqlite3* db, std::stop_token stop) : db_(db), stop_(std::move(stop)) {
    if (stop_.stop_possible())
        sqlite3_progress_handler(db_, kStepsBetweenLooks, stopRequested, &stop_);
}

StopGuard::~StopGuard() {
    if (stop_.stop_possible())
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

void StopGuard::check() const {
    if (stop_.stop_requested())
        throw Stopped();
}

void StopGuard::fail(int code, const QString& doing) const {
    // The low byte is the primary code, also when SQLite gave an extended one. An interruption
    // without a stop request is reported as an ordinary failure.
    if ((code & 0xFF) == SQLITE_INTERRUPT && stop_.stop_requested())
        throw Stopped();
    throw sqlite::failure(db_, code, doing);
}

} // namespace koravel
