// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/core/OlderDatabase.h"

namespace koravel::test {

// Returns one script that creates the item, picture, preview and user tables but none for places,
// marks or valuations, and sets user_version to the given number in its last statement.
QString schemaBeforeTheRecords(int version) {
    // The only place marker is the %1 of the last line, so arg() changes user_version alone and
    // the tables are the same for either version.
    return QStringLiteral("CREATE TABLE collinfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, CPBH TEXT, CPSL "
                          "INTEGER, CPND TEXT,\n"
                          "  CPCZ TEXT, CPCC TEXT, CPZL REAL, GMSJ TEXT, GMJG REAL, CPPX TEXT, SZJG REAL, "
                          "GMDD TEXT, BZ TEXT);\n"
                          "CREATE TABLE pic (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid INTEGER, FileName "
                          "TEXT, exc TEXT,\n"
                          "  pic BLOB);\n"
                          "CREATE INDEX pic_collid ON pic(collid);\n"
                          "CREATE TABLE picpreview (picid INTEGER PRIMARY KEY, preview BLOB);\n"
                          "CREATE TABLE pws (user TEXT, pass TEXT);\n"
                          "INSERT INTO pws (user, pass) VALUES ('xitong', '');\n"
                          "PRAGMA user_version = %1;\n")
        .arg(version);
}

} // namespace koravel::test
