/*
 * Composes the SQL script of a new collection and passes it, with the file's path, to
 * DatabaseFileCreator, which does the making.
 */
#include "store/CollectionDatabase.h"

#include "core/records/RecordTables.h"
#include "platform/DatabaseFileCreator.h"
#include "platform/StartupFolder.h"

namespace koravel {

QString CollectionDatabase::path() {
    return StartupFolder::file(QStringLiteral("Database.dat"));
}

QString CollectionDatabase::schema() {
    return QStringLiteral(
               "CREATE TABLE collinfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, CPBH TEXT, CPSL INTEGER, CPND "
               "TEXT,\n"
               "  CPCZ TEXT, CPCC TEXT, CPZL REAL, GMSJ TEXT, GMJG REAL, CPPX TEXT, SZJG REAL, GMDD TEXT, BZ "
               "TEXT);\n"
               "CREATE TABLE pic (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid INTEGER, FileName TEXT, exc "
               "TEXT,\n"
               "  pic BLOB);\n"
               "CREATE INDEX pic_collid ON pic(collid);\n"
               "CREATE TABLE %1;\n"
               "CREATE TABLE pws (user TEXT, pass TEXT);\n"
               "INSERT INTO pws (user, pass) VALUES ('xitong', '');\n"
               "%2"
               "PRAGMA user_version = %3;\n")
        .arg(previewTable(), RecordTables::script())
        .arg(version);
}

QString CollectionDatabase::previewTable() {
    return QStringLiteral("picpreview (picid INTEGER PRIMARY KEY, preview BLOB)");
}

bool CollectionDatabase::createIfMissing(const QString& path) {
    return DatabaseFileCreator::createIfMissing(path, schema());
}

} // namespace koravel
