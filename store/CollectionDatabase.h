#pragma once

#include "core/records/SchemaSteps.h"

#include <QString>

namespace koravel {

// The collection database file, Database.dat: where it is and how a new one is made.
class CollectionDatabase {
public:
    // Database.dat in the folder the program started in, as an absolute path.
    static QString path();

    // The user_version of a database this program has made or brought up to date; what each
    // version means is SchemaSteps'.
    static constexpr int version = SchemaSteps::latest;

    // The schema of a new collection: the tables collinfo, pic, picpreview and pws, the index of
    // pictures by item, the tables of the records beyond the twelve fields (RecordTables), the one
    // pws row, user "xitong", with an empty password, and the version.
    static QString schema();

    // The table of picture previews after "CREATE TABLE": its name and columns. A preview is a
    // small JPEG of a large picture (PicturePreview), keyed by the picture's ID; pic keeps the
    // picture's own bytes. Databases made before the table existed get it at the first preview
    // written.
    static QString previewTable();

    // Makes a new collection database at `path` unless a file is there already; returns whether
    // it made one. The file appears whole or not at all. Throws Error.
    static bool createIfMissing(const QString& path);
};

} // namespace koravel
