// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// The collection database file, Database.dat: where it is and how a new one is made.
class CollectionDatabase {
public:
    // Database.dat in the folder the program started in, as an absolute path.
    static QString path();

    // Makes a new collection database at `path` (CollectionSchema::script()) unless a file is
    // there already; returns whether it made one. The file appears whole or not at all. Throws
    // Error.
    static bool createIfMissing(const QString& path);
};

} // namespace koravel
