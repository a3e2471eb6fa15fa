#pragma once

#include "platform/DatabaseConnection.h"
#include "platform/DatabaseQuery.h"
#include "store/CollectionDatabase.h"
#include "support/TempFolder.h"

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

    TempFolder folder;
    DatabaseConnection connection;
};

} // namespace koravel::test
