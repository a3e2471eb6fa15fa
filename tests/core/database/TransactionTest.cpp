// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/Transaction.h"

#include "core/Error.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/core/ErrorOf.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::CollectionFolder;

// Checks when writes made under a Transaction become visible and when they vanish. Rows are
// written through one DatabaseConnection and read back through CollectionFolder, which acts as a
// second reader and so does not see uncommitted work. The braces inside the tests carry meaning: a
// Transaction that reaches its closing brace without commit() takes its changes back, so moving a
// brace changes what is tested.
void execute(DatabaseConnection& connection, const QString& sql) {
    DatabaseQuery query(connection);
    query.addLine(sql);
    query.execute();
}

// The inner select fixes the order before group_concat joins the codes with commas. With no rows
// the result is null, which compares equal to the empty QString the tests expect.
QString items(const CollectionFolder& collection) {
    return collection.value(QStringLiteral("select group_concat(CPBH) as v from (select CPBH from collinfo "
                                           "order by ID)"));
}

void add(DatabaseConnection& connection, const QString& code) {
    execute(connection, QStringLiteral("insert into collinfo (CPBH) values ('%1')").arg(code));
}

TEST(Transaction, ChangesTakeEffectAtCommitOrNotAtAll) {
    CollectionFolder collection;
    DatabaseConnection connection(collection.databasePath());
    {
        Transaction kept(connection);
        add(connection, QStringLiteral("a"));
        add(connection, QStringLiteral("b"));
        // Not seen from elsewhere before the commit.
        EXPECT_EQ(items(collection), QString());
        kept.commit();
    }
    EXPECT_EQ(items(collection), QStringLiteral("a,b"));
    {
        // There is no commit() before the closing brace, so the insert and the delete must both be
        // undone, leaving "a,b".
        Transaction undone(connection);
        add(connection, QStringLiteral("c"));
        execute(connection, QStringLiteral("delete from collinfo where CPBH='a'"));
    }
    EXPECT_EQ(items(collection), QStringLiteral("a,b"));
}

TEST(Transaction, APartInsideAnotherKeepsOrUndoesOnlyItsOwnChanges) {
    CollectionFolder collection;
    DatabaseConnection connection(collection.databasePath());
    {
        Transaction outer(connection);
        add(connection, QStringLiteral("outer"));
        {
            Transaction kept(connection);
            add(connection, QStringLiteral("kept"));
            kept.commit();
        }
        {
            Transaction undone(connection);
            add(connection, QStringLiteral("undone"));
        }
        // Committing the inner part publishes nothing: outside readers see an empty table until
        // the outer transaction commits.
        EXPECT_EQ(items(collection), QString());
        outer.commit();
    }
    EXPECT_EQ(items(collection), QStringLiteral("outer,kept"));
    {
        Transaction outer(connection);
        {
            // An inner commit is only as lasting as the outer transaction, which ends here
            // uncommitted and takes the row with it.
            Transaction committedPart(connection);
            add(connection, QStringLiteral("lost with the outer one"));
            committedPart.commit();
        }
    }
    EXPECT_EQ(items(collection), QStringLiteral("outer,kept"));
}

// The write lock is taken as the transaction begins: another program's write waits for it, and
// a transaction cannot begin while another program holds the lock.
TEST(Transaction, BeginsWithTheWriteLockTaken) {
    CollectionFolder collection;
    DatabaseConnection connection(collection.databasePath());
    DatabaseConnection other(collection.databasePath());
    {
        Transaction first(connection);
        // The constructor itself has to fail, while first is still alive; errorOf turns the
        // exception into its message.
        const QString refused = test::errorOf([&] { Transaction second(other); });
        EXPECT_TRUE(refused.contains(QStringLiteral("database is locked"))) << refused.toStdString();
        first.commit();
    }
    // The connection that was refused is used again, which shows that the failed begin left it
    // able to start a transaction.
    Transaction afterwards(other);
    add(other, QStringLiteral("free again"));
    afterwards.commit();
    EXPECT_EQ(items(collection), QStringLiteral("free again"));
}

} // namespace
} // namespace koravel
