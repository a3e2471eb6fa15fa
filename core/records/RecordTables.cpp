#include "core/records/RecordTables.h"

#include "core/backup/DatabaseFiles.h"

namespace koravel {

QString RecordTables::script() {
    return QStringLiteral(
        "CREATE TABLE mark (collid INTEGER NOT NULL, seq INTEGER NOT NULL, text TEXT, kind TEXT,\n"
        "  method TEXT, place TEXT, reading TEXT, picid INTEGER, PRIMARY KEY (collid, seq));\n"
        "CREATE TABLE measurement (collid INTEGER NOT NULL, seq INTEGER NOT NULL, part TEXT, value REAL,\n"
        "  unit TEXT, PRIMARY KEY (collid, seq));\n"
        "CREATE TABLE provenance (collid INTEGER NOT NULL, seq INTEGER NOT NULL, source TEXT, date TEXT,\n"
        "  kind TEXT, house TEXT, sale TEXT, lot TEXT, price REAL, currency TEXT, docid INTEGER,\n"
        "  PRIMARY KEY (collid, seq));\n"
        "CREATE TABLE valuation (collid INTEGER NOT NULL, seq INTEGER NOT NULL, date TEXT, valuer TEXT,\n"
        "  basis TEXT, low REAL, high REAL, currency TEXT, reference TEXT, docid INTEGER,\n"
        "  PRIMARY KEY (collid, seq));\n"
        "CREATE TABLE conditioncheck (collid INTEGER NOT NULL, seq INTEGER NOT NULL, date TEXT,\n"
        "  checker TEXT, grade TEXT, state TEXT, notes TEXT, PRIMARY KEY (collid, seq));\n"
        "CREATE TABLE conditionpic (collid INTEGER NOT NULL, checkseq INTEGER NOT NULL,\n"
        "  seq INTEGER NOT NULL, picid INTEGER NOT NULL, PRIMARY KEY (collid, checkseq, seq));\n"
        "CREATE TABLE place (ID INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER, seq INTEGER NOT NULL,\n"
        "  name TEXT NOT NULL);\n"
        "CREATE TABLE itemplace (collid INTEGER PRIMARY KEY, placeid INTEGER NOT NULL);\n"
        "CREATE INDEX itemplace_placeid ON itemplace(placeid);\n"
        "CREATE TABLE placemove (collid INTEGER NOT NULL, seq INTEGER NOT NULL, date TEXT, origin TEXT,\n"
        "  destination TEXT, reason TEXT, PRIMARY KEY (collid, seq));\n"
        "CREATE TABLE document (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid INTEGER NOT NULL,\n"
        "  seq INTEGER NOT NULL, FileName TEXT, type TEXT, doc BLOB);\n"
        "CREATE INDEX document_collid ON document(collid);\n");
}

bool RecordTables::present(sqlite3* db) {
    // The tables come and go together, in one transaction.
    return DatabaseFiles::hasTable(db, QStringLiteral("mark"));
}

} // namespace koravel
