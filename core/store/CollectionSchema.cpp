// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/CollectionSchema.h"

#include "core/Error.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/database/Transaction.h"

#include <QStringList>

#include <array>

namespace koravel {
namespace {

// Holds the collection database's tables in two forms and moves an older database to the latest
// version. script() describes a new database in one go, while steps() lists the changes that bring
// an existing one to the same point. SQLite's user_version records which version a file has:
// upgrade() reads it through stateOf(), runs the steps above it in order and stores the latest
// number, in one transaction. A change to the tables therefore needs a new step, the same change
// in script() and a higher version number.
struct Step {
    // The version the step brings a database of the version before it to.
    int version;
    // Run one by one in this order, so an index must come after its table.
    QStringList statements;
};

// In the order of their versions, one for each version after the first. History: a step is never
// changed once released, only new ones appended. A new database gets the tables of every step from
// script() instead, which says them as they stand at the latest version; a test keeps the two
// alike.
const std::array<Step, CollectionSchema::latest>& steps() {
    // The array's size is the latest version, so more steps than that do not compile. Too few
    // would leave empty steps of version 0, and upgrade() would mark a database as latest without
    // the missing change. The first step accepts a picpreview table that is already there and
    // removes previews over the size limit; the later steps create their tables plainly and would
    // fail on a second run.
    static const std::array<Step, CollectionSchema::latest> all{{
        {CollectionSchema::previewsMarked,
         {QStringLiteral("CREATE TABLE IF NOT EXISTS picpreview (picid INTEGER PRIMARY KEY, preview BLOB)"),
          QStringLiteral("DELETE FROM picpreview WHERE length(preview) > %1")
              .arg(CollectionSchema::trustedPreviewSize)}},
        {CollectionSchema::recordTables,
         {
             QStringLiteral("CREATE TABLE mark (collid INTEGER NOT NULL, seq INTEGER NOT NULL, text TEXT, "
                            "kind TEXT, method TEXT, place TEXT, reading TEXT, picid INTEGER, "
                            "PRIMARY KEY (collid, seq))"),
             QStringLiteral("CREATE TABLE measurement (collid INTEGER NOT NULL, seq INTEGER NOT NULL, "
                            "part TEXT, value REAL, unit TEXT, PRIMARY KEY (collid, seq))"),
             QStringLiteral("CREATE TABLE provenance (collid INTEGER NOT NULL, seq INTEGER NOT NULL, "
                            "source TEXT, date TEXT, kind TEXT, house TEXT, sale TEXT, lot TEXT, "
                            "price REAL, currency TEXT, docid INTEGER, PRIMARY KEY (collid, seq))"),
             QStringLiteral("CREATE TABLE valuation (collid INTEGER NOT NULL, seq INTEGER NOT NULL, "
                            "date TEXT, valuer TEXT, basis TEXT, low REAL, high REAL, currency TEXT, "
                            "reference TEXT, docid INTEGER, PRIMARY KEY (collid, seq))"),
             QStringLiteral("CREATE TABLE conditioncheck (collid INTEGER NOT NULL, seq INTEGER NOT NULL, "
                            "date TEXT, checker TEXT, grade TEXT, state TEXT, notes TEXT, "
                            "PRIMARY KEY (collid, seq))"),
             QStringLiteral("CREATE TABLE conditionpic (collid INTEGER NOT NULL, checkseq INTEGER NOT NULL, "
                            "seq INTEGER NOT NULL, picid INTEGER NOT NULL, "
                            "PRIMARY KEY (collid, checkseq, seq))"),
             QStringLiteral("CREATE TABLE place (ID INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER, "
                            "seq INTEGER NOT NULL, name TEXT NOT NULL)"),
             QStringLiteral("CREATE TABLE itemplace (collid INTEGER PRIMARY KEY, placeid INTEGER NOT NULL)"),
             QStringLiteral("CREATE INDEX itemplace_placeid ON itemplace(placeid)"),
             QStringLiteral("CREATE TABLE placemove (collid INTEGER NOT NULL, seq INTEGER NOT NULL, "
                            "date TEXT, origin TEXT, destination TEXT, reason TEXT, "
                            "PRIMARY KEY (collid, seq))"),
             QStringLiteral("CREATE TABLE document (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "collid INTEGER NOT NULL, seq INTEGER NOT NULL, FileName TEXT, type TEXT, "
                            "doc BLOB)"),
             QStringLiteral("CREATE INDEX document_collid ON document(collid)"),
         }},
        {CollectionSchema::pictureTurns,
         {QStringLiteral("CREATE TABLE picturn (picid INTEGER PRIMARY KEY, orientation INTEGER NOT NULL, "
                         "quarters INTEGER NOT NULL DEFAULT 0)")}},
        {CollectionSchema::scanIndexes,
         {QStringLiteral("CREATE TABLE picscan (picid INTEGER PRIMARY KEY, scanindex BLOB NOT NULL)")}},
    }};
    return all;
}

// Runs one statement on a query that is used again for the next: clear() keeps the new line from
// being added to the previous statement's text.
void execute(DatabaseQuery& query, const QString& statement) {
    query.clear();
    query.addLine(statement);
    query.execute();
}

} // namespace

// The user_version at the end is a plain number in the text and must be raised together with
// `latest`. With a lower one, upgrade() would run steps whose tables are already here, and their
// CREATE TABLE would fail. The first step's DELETE has no counterpart, as a new picpreview is
// empty.
QString CollectionSchema::script() {
    return QStringLiteral(
        R"(CREATE TABLE collinfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, CPBH TEXT, CPSL INTEGER, CPND TEXT,
  CPCZ TEXT, CPCC TEXT, CPZL REAL, GMSJ TEXT, GMJG REAL, CPPX TEXT, SZJG REAL, GMDD TEXT, BZ TEXT);
CREATE TABLE pic (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid INTEGER, FileName TEXT, exc TEXT,
  pic BLOB);
CREATE INDEX pic_collid ON pic(collid);
CREATE TABLE picpreview (picid INTEGER PRIMARY KEY, preview BLOB);
CREATE TABLE pws (user TEXT, pass TEXT);
INSERT INTO pws (user, pass) VALUES ('xitong', '');
CREATE TABLE mark (collid INTEGER NOT NULL, seq INTEGER NOT NULL, text TEXT, kind TEXT,
  method TEXT, place TEXT, reading TEXT, picid INTEGER, PRIMARY KEY (collid, seq));
CREATE TABLE measurement (collid INTEGER NOT NULL, seq INTEGER NOT NULL, part TEXT, value REAL,
  unit TEXT, PRIMARY KEY (collid, seq));
CREATE TABLE provenance (collid INTEGER NOT NULL, seq INTEGER NOT NULL, source TEXT, date TEXT,
  kind TEXT, house TEXT, sale TEXT, lot TEXT, price REAL, currency TEXT, docid INTEGER,
  PRIMARY KEY (collid, seq));
CREATE TABLE valuation (collid INTEGER NOT NULL, seq INTEGER NOT NULL, date TEXT, valuer TEXT,
  basis TEXT, low REAL, high REAL, currency TEXT, reference TEXT, docid INTEGER,
  PRIMARY KEY (collid, seq));
CREATE TABLE conditioncheck (collid INTEGER NOT NULL, seq INTEGER NOT NULL, date TEXT,
  checker TEXT, grade TEXT, state TEXT, notes TEXT, PRIMARY KEY (collid, seq));
CREATE TABLE conditionpic (collid INTEGER NOT NULL, checkseq INTEGER NOT NULL,
  seq INTEGER NOT NULL, picid INTEGER NOT NULL, PRIMARY KEY (collid, checkseq, seq));
CREATE TABLE place (ID INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER, seq INTEGER NOT NULL,
  name TEXT NOT NULL);
CREATE TABLE itemplace (collid INTEGER PRIMARY KEY, placeid INTEGER NOT NULL);
CREATE INDEX itemplace_placeid ON itemplace(placeid);
CREATE TABLE placemove (collid INTEGER NOT NULL, seq INTEGER NOT NULL, date TEXT, origin TEXT,
  destination TEXT, reason TEXT, PRIMARY KEY (collid, seq));
CREATE TABLE document (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid INTEGER NOT NULL,
  seq INTEGER NOT NULL, FileName TEXT, type TEXT, doc BLOB);
CREATE INDEX document_collid ON document(collid);
CREATE TABLE picturn (picid INTEGER PRIMARY KEY, orientation INTEGER NOT NULL,
  quarters INTEGER NOT NULL DEFAULT 0);
CREATE TABLE picscan (picid INTEGER PRIMARY KEY, scanindex BLOB NOT NULL);
PRAGMA user_version = 4;
)");
}

// Reads the version and the presence of three tables in one query. The tables are looked up by
// name, so the answer holds even where they and the version number do not match the steps.
CollectionSchema::State CollectionSchema::stateOf(DatabaseConnection& connection) {
    DatabaseQuery query(connection);
    query.addLine(QStringLiteral("select (select user_version from pragma_user_version) as version, "
                                 "(select count(*) from sqlite_master where type='table' and "
                                 "name='picpreview') as previews, "
                                 "(select count(*) from sqlite_master where type='table' and "
                                 "name='picturn') as turns, "
                                 "(select count(*) from sqlite_master where type='table' and "
                                 "name='picscan') as scans"));
    query.open();
    // The values fill State by position, so their order must follow its fields.
    return {query.readInt(QStringLiteral("version")), query.readInt(QStringLiteral("previews")) != 0,
            query.readInt(QStringLiteral("turns")) != 0, query.readInt(QStringLiteral("scans")) != 0};
}

// Returns the version found before the upgrade, so a result below `latest` tells the caller that
// steps ran. With `latest` at 4, a database found at 2 gets the steps above 2, ends at 4, and the
// call returns 2.
int CollectionSchema::upgrade(DatabaseConnection& connection) {
    Transaction transaction(connection);
    const int found = stateOf(connection).version;
    // Covers a database with a higher version than this program knows, too: it is left unchanged.
    if (found >= latest)
        return found;
    try {
        DatabaseQuery query(connection);
        for (const Step& step : steps()) {
            if (step.version <= found)
                continue;
            // A statement that throws leaves both loops before the version is set and before
            // commit().
            for (const QString& statement : step.statements)
                execute(query, statement);
        }
        // A pragma takes no parameters; the number is the program's own.
        execute(query, QStringLiteral("PRAGMA user_version = %1").arg(latest));
        // SQLite keeps user_version under the transaction as it does the tables, so this commit
        // makes the new tables and the new number take effect together.
        transaction.commit();
    } catch (const Error& error) {
        // Puts the context before the cause's own text. An error from opening the transaction or
        // from stateOf() arises before the try and goes out as it is.
        throw Error(QStringLiteral("无法升级收藏数据库：") + error.message());
    }
    return found;
}

} // namespace koravel
