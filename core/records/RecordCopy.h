// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <map>

struct sqlite3;

namespace koravel {

// Gives a copy of an item the records of the original beyond the twelve fields: marks,
// measurements, provenance, valuations, condition checks, where it is kept with the history of
// its moves, and its documents as their bytes. Links to the original's pictures point at the
// copy's pictures, links to its documents at the copy's documents. The newest valuation and
// condition check write SZJG and CPPX of the copy as they do for any item.
class RecordCopy {
public:
    // Inside the caller's transaction; `pictures` maps each picture of `original` to its copy.
    // A database without the record tables has nothing to copy.
    static void copy(sqlite3* db, int original, int copy, const std::map<qint64, qint64>& pictures);
};

} // namespace koravel
