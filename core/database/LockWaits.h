// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct sqlite3;

namespace koravel {

// How the program's read-write connections wait for a lock that another connection to the same
// file holds. SQLite's own busy timeout sleeps longer and longer between its tries, up to a tenth
// of a second, so a connection that ends a transaction and at once begins the next (the search
// index, made a step a transaction) finds the lock free nearly every time and the one waiting
// nearly never: that one gives up when its time is out. Here a waiting connection tries again
// every millisecond and says that it waits; the connection that works in many transactions in a
// row lets those that wait go first between two of them, so that they wait one of its
// transactions at most.
class LockWaits {
public:
    // The connection tries again every millisecond, for up to sqlite::kBusyTimeoutMs, and the
    // connections that let others go first hear of its wait.
    static void waitInTurn(sqlite3* db);
    // The connection waits likewise, but without a word: it is one that lets others go first.
    static void waitLast(sqlite3* db);

    // Between two transactions of a connection set up with waitLast(): returns once no other
    // connection of this program to the same file has been waiting for a lock in the last few
    // milliseconds (it has its lock, or has given up), at the latest after the busy timeout.
    static void letOthersGoFirst(sqlite3* db);
};

} // namespace koravel
