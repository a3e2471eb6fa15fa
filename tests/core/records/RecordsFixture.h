// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/SqliteHandles.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"
#include "tests/support/core/TempFolder.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace koravel::test {

// A new collection database with two items, each with two pictures, and a connection of its own
// to it as the program's store holds one.
class RecordsFixture : public testing::Test {
protected:
    RecordsFixture();

    // Runs `change` in a transaction and commits it.
    void committed(const std::function<void()>& change);
    // Runs `change` in a transaction and rolls it back.
    void rolledBack(const std::function<void()>& change);

    ExtendedRecord record(int itemId) const { return ExtendedRecords::read(db.get(), itemId); }

    // The first column of the first row of a select, as text, on this connection.
    QString value(const QString& sql) const;
    void run(const QString& sql) const;

    // Adds an item record with two pictures; gives its ID.
    int addItem();
    qint64 pictureOf(int itemId, int index) const;

    QString databasePath() const { return folder.file(QStringLiteral("Database.dat")); }

    TempFolder folder;
    SqliteDatabase db;
    int item = 0;
    int other = 0;
};

} // namespace koravel::test
