// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

struct sqlite3;

namespace koravel {

// The search index of Database.dat: an FTS5 table with the trigram tokenizer over the text fields
// of collinfo (external content: the text stays only in collinfo), kept in step by triggers on
// collinfo. The triggers run inside the statement that changes a record, so the index changes in
// the same transaction as the record, whoever writes it, and a change rolled back leaves it as it
// was. The trigram tokenizer finds substrings of three characters or more; shorter words are
// looked for in collinfo itself. In a database that has the record tables, the index holds the
// records' text too (RecordSearchIndex), made, filled and checked with the rest.
//
// A program whose SQLite lacks FTS5 cannot run the triggers, and so cannot change collinfo while
// they exist. This program, built on such a SQLite, removes them (ensure) and searches collinfo
// directly; a later build that has FTS5 finds them missing and rebuilds the index.
class SearchIndex {
public:
    enum class State {
        // The index was there and as this build makes it.
        Current,
        // It was missing or made differently (an older build of the program made none), and has
        // been made anew from every record.
        Rebuilt,
        // This program's SQLite has no FTS5 trigram tokenizer; searches read collinfo.
        Unsupported,
    };

    // Records added to the index in one transaction while it is filled, which is what a write may
    // have to wait for (well under a second); fewer would make the whole index slower to
    // make, each step ending in a commit of its own.
    static constexpr int kStepRows = 5000;

    // How far the filling has come after a step: the records up to ID `filled` are in, and the
    // highest ID in collinfo is `last`.
    struct Progress {
        qint64 filled = 0;
        qint64 last = 0;
    };

    // Makes sure the collection database at `path` has a current index: when it has none, or
    // one made differently, it is dropped and made anew from every record. It is filled a step
    // of `stepRows` records a transaction (a million records take some seconds), and between two
    // steps the program's connections that wait for the database go first (LockWaits), so that a
    // write meanwhile waits for one step at most; the triggers keep what is filled in step with
    // them. The index counts as current only once it is whole: searches read collinfo
    // until then. The only place that creates or changes the index. Gives nullopt when `stop`
    // was requested before it was done: what was filled stays, and the next call goes on from
    // there. `afterStep`, when given, is told the progress after every step. Throws Error naming
    // the file.
    static std::optional<State> ensure(const QString& path, std::stop_token stop = {},
                                       int stepRows = kStepRows,
                                       const std::function<void(const Progress&)>& afterStep = {});
    // Whether searches on `db` can use the index: this SQLite has the trigram tokenizer and the
    // database's index and triggers are exactly as ensure() makes them.
    static bool isCurrent(sqlite3* db);

    // Whether this program's SQLite has FTS5 with the trigram tokenizer.
    static bool isSupported();

    // The FTS5 table, for MATCH queries; its columns are the text fields by column name.
    static QString table();
};

} // namespace koravel
