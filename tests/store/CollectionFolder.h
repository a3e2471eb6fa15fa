#pragma once

#include "core/records/RecordTables.h"
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseFileCreator.h"
#include "platform/DatabaseQuery.h"
#include "store/CollectionDatabase.h"
#include "support/TempFolder.h"

#include <QFile>

namespace koravel::test {

// A temporary collection folder, also the working directory, with a new Database.dat made as
// koravel-newdb makes it, and a connection to it.
class CollectionFolder {
public:
    // The connection opens at its first statement, after the file is made.
    CollectionFolder() : connection(databasePath()) { CollectionDatabase::createIfMissing(databasePath()); }

    QString databasePath() const { return folder.file(QStringLiteral("Database.dat")); }

    // Runs a statement on a connection of its own, as another part of the program would.
    void run(const QString& sql) const {
        DatabaseConnection other(databasePath());
        DatabaseQuery query(other);
        query.addLine(sql);
        query.execute();
    }

    // The column "v" of the first row of a select, read as text on a connection of its own.
    QString value(const QString& sql) const {
        DatabaseConnection other(databasePath());
        DatabaseQuery query(other);
        query.addLine(sql);
        query.open();
        return query.readText(QStringLiteral("v"));
    }

    // Replaces the database by a new one as earlier versions of the program made it: user_version
    // 0, with the preview table or without it.
    void makeOld(bool withPreviewTable) {
        connection.close();
        QFile::remove(databasePath());
        QString schema = CollectionDatabase::schema();
        const QString mark = QStringLiteral("PRAGMA user_version = %1;\n").arg(CollectionDatabase::version);
        const QString table =
            QStringLiteral("CREATE TABLE ") + CollectionDatabase::previewTable() + QStringLiteral(";\n");
        if (!schema.contains(mark) || !schema.contains(table) || !schema.contains(RecordTables::script()))
            qFatal("the schema has changed: old databases cannot be made from it");
        schema.remove(mark);
        schema.remove(RecordTables::script());
        if (!withPreviewTable)
            schema.remove(table);
        DatabaseFileCreator::createIfMissing(databasePath(), schema);
    }

    int version() const {
        return value(QStringLiteral("select user_version as v from pragma_user_version")).toInt();
    }

    TempFolder folder;
    DatabaseConnection connection;
};

} // namespace koravel::test
