// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <stop_token>

struct sqlite3;

namespace koravel {

// Thrown inside search, totals and record reading when the caller asked them to stop. It never
// leaves their public functions, which give nullopt instead.
struct Stopped {};

// While it lives, a statement running on `db` is interrupted soon after `stop` is requested, so
// that a stale search or total over a million records ends within milliseconds.
class StopGuard {
public:
    StopGuard(sqlite3* db, std::stop_token stop);
    ~StopGuard();
    StopGuard(const StopGuard&) = delete;
    StopGuard& operator=(const StopGuard&) = delete;

    sqlite3* db() const { return db_; }

    // Throws Stopped when stop has been requested.
    void check() const;

    // The end of a failed SQLite call: Stopped when the failure is the interruption asked for,
    // else Error with `doing` and SQLite's reason.
    [[noreturn]] void fail(int code, const QString& doing) const;

private:
    sqlite3* db_;
    std::stop_token stop_;
};

} // namespace koravel
