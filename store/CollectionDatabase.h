#pragma once

#include <QString>

namespace koravel {

// The collection database file, Database.dat: where it is and how a new one is made.
class CollectionDatabase {
public:
    // Database.dat in the folder the program started in, as an absolute path.
    static QString path();

    // The schema of a new collection: the tables collinfo, pic and pws, the index of pictures by
    // item, and the one pws row, user "xitong", with an empty password.
    static QString schema();

    // Makes a new collection database at `path` unless a file is there already; returns whether
    // it made one. The file appears whole or not at all. Throws Error.
    static bool createIfMissing(const QString& path);
};

} // namespace koravel
