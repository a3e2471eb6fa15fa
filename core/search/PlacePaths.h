// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <unordered_map>

struct sqlite3;

namespace koravel {

// The path of every storage place as the windows show it ("书房 › 柜一"), read once for all the
// items of a table or a total, so that an item's place costs no statement of its own.
class PlacePaths {
public:
    // By place ID; empty in a database without the record tables. Throws Error when the places
    // cannot be read.
    static std::unordered_map<qint64, QString> read(sqlite3* db);
};

} // namespace koravel
