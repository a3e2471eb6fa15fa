// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseFileCreator.h"
#include "core/database/DatabaseQuery.h"
#include "core/store/CollectionDatabase.h"
#include "core/store/CollectionSchema.h"
#include "core/store/CollectionStore.h"
#include "tests/support/core/TempFolder.h"

#include <QFile>
#include <QStringList>

namespace koravel::test {

// A temporary collection folder, also the working directory, with a new Database.dat made as
// koravel-newdb makes it, the program's store on it, and a plain connection to it for the tests
// of the database layer.
class CollectionFolder {
public:
    // Both open at their first statement, after the file is made.
    CollectionFolder() : connection(databasePath()), store(databasePath()) {
        CollectionDatabase::createIfMissing(databasePath());
    }

    QString databasePath() const { return folder.file(QStringLiteral("Database.dat")); }

    // Runs statements on a connection of their own, as another program would.
    void run(const QString& sql) const { run(QStringList{sql}); }
    void run(const QStringList& statements) const {
        DatabaseConnection other(databasePath());
        DatabaseQuery query(other);
        for (const QString& sql : statements) {
            query.clear();
            query.addLine(sql);
            query.execute();
        }
    }

    // The column "v" of the first row of a select, read as text on a connection of its own.
    QString value(const QString& sql) const {
        DatabaseConnection other(databasePath());
        DatabaseQuery query(other);
        query.addLine(sql);
        query.open();
        return query.readText(QStringLiteral("v"));
    }

    // Everything the database holds, every row of every table and the version, as text that
    // tells any two states apart; read on a connection of its own.
    QString dump() const {
        DatabaseConnection other(databasePath());
        DatabaseQuery query(other);
        query.addLine(QStringLiteral("select name from sqlite_master where type='table' and "
                                     "(name not like 'sqlite_%' or name='sqlite_sequence') order by name"));
        query.open();
        QStringList tables;
        for (; !query.isEndOfResult(); query.next())
            tables << query.readText(QStringLiteral("name"));
        QStringList lines{QStringLiteral("version ") +
                          value(QStringLiteral("select user_version as v from pragma_user_version"))};
        for (const QString& table : tables) {
            query.clear();
            query.addLine(QStringLiteral("select group_concat('quote(' || name || ')', '||''|''||') as v "
                                         "from pragma_table_info('%1')")
                              .arg(table));
            query.open();
            const QString row = query.readText(QStringLiteral("v"));
            query.clear();
            query.addLine(
                QStringLiteral("select group_concat(row, char(10)) as v from (select rowid || ':' || "
                               "%1 as row from %2 order by rowid)")
                    .arg(row, table));
            query.open();
            lines << QStringLiteral("table ") + table << query.readText(QStringLiteral("v"));
        }
        return lines.join(QLatin1Char('\n'));
    }

    // Replaces the database by a new one as earlier versions of the program made it: version 0,
    // with the preview table or without it.
    void makeOld(bool withPreviewTable) {
        connection.close();
        store.close();
        QFile::remove(databasePath());
        QString schema = QStringLiteral("CREATE TABLE collinfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, CPBH "
                                        "TEXT, CPSL INTEGER, CPND TEXT, "
                                        "CPCZ TEXT, CPCC TEXT, CPZL REAL, GMSJ TEXT, GMJG REAL, CPPX TEXT, "
                                        "SZJG REAL, GMDD TEXT, BZ TEXT);\n"
                                        "CREATE TABLE pic (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid "
                                        "INTEGER, FileName TEXT, exc TEXT, "
                                        "pic BLOB);\n"
                                        "CREATE INDEX pic_collid ON pic(collid);\n"
                                        "CREATE TABLE pws (user TEXT, pass TEXT);\n"
                                        "INSERT INTO pws (user, pass) VALUES ('xitong', '');\n");
        if (withPreviewTable)
            schema += QStringLiteral("CREATE TABLE picpreview (picid INTEGER PRIMARY KEY, preview BLOB);\n");
        DatabaseFileCreator::createIfMissing(databasePath(), schema);
    }

    // Takes the steps that the collection's opening takes (CollectionOpening), without its
    // backup: what an old database is like once the program has started on it.
    void bringUpToDate() { CollectionSchema::upgrade(connection); }

    int version() const {
        return value(QStringLiteral("select user_version as v from pragma_user_version")).toInt();
    }

    TempFolder folder;
    DatabaseConnection connection;
    CollectionStore store;
};

} // namespace koravel::test
