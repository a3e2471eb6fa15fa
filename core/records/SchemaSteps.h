#pragma once

struct sqlite3;

namespace koravel {

// The versions of the collection database, kept in its PRAGMA user_version, as one ordered list
// of steps: each step brings a database of the version before it up to its own. A version, once
// given out, keeps its meaning for good; a later change of the schema takes the next number.
//
//   0  as the first program made it (collinfo, pic, pws; picpreview in some).
//   1  previewsMarked: every preview in picpreview is whole. Before, the program's JPEG encoder
//      lost bytes whenever its output outgrew its first 64 KB block, so the step deletes every
//      preview larger than that (PicturePreviews, which also takes this step by itself at its
//      first write into a database of version 0).
//   2  recordTables: the tables of the records beyond the twelve fields (RecordTables).
class SchemaSteps {
public:
    static constexpr int previewsMarked = 1;
    static constexpr int recordTables = 2;
    // The version of a database this program has made or brought up to date.
    static constexpr int latest = recordTables;

    static int versionOf(sqlite3* db);

    // Takes the steps from the database's version up to `latest` and sets the version, inside the
    // caller's transaction, so that the database takes all of them or none. A database at
    // `latest`, or of a newer program, is left as it is. Gives the version found. Throws Error.
    static int upgrade(sqlite3* db);
};

} // namespace koravel
