// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/DatabaseConnection.h"
#include "core/Error.h"
#include "core/database/DatabaseFileCreator.h"
#include "core/database/DatabaseQuery.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/core/ErrorOf.h"
#include "tests/support/core/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace koravel {
namespace {

using test::CollectionFolder;
using test::TempFolder;

using test::errorOf;

// Runs one small select so that the connection has to open its file. The tests construct
// DatabaseConnection outside errorOf, so a bad path must not throw in the constructor; the error
// has to come from the statement run here.
void readPassword(DatabaseConnection& connection) {
    DatabaseQuery query(connection);
    query.addLine(QStringLiteral("select * from pws where user='xitong'"));
    query.open();
}

TEST(DatabaseConnection, MissingFileIsAnErrorNamingItAndIsNeverCreated) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Database.dat"));
    DatabaseConnection connection(path);
    const QString message = errorOf([&] { readPassword(connection); });
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("不存在"))) << message.toStdString();
    EXPECT_FALSE(connection.isOpen());
    EXPECT_FALSE(QFile::exists(path));
    // Listing the whole folder also catches side files, such as a journal, that a check of the
    // path alone would miss.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(DatabaseConnection, FileThatIsNotADatabaseIsAnError) {
    // The second content starts like a real SQLite file but goes wrong at the 16th byte: the
    // format has a zero there, and this has 0x7f. A check of the readable prefix alone would
    // accept it.
    struct Case {
        const char* what;
        QByteArray content;
    } cases[] = {
        {"text", QByteArray("这不是数据库，只是一段文字。").repeated(200)},
        {"damaged header", QByteArray("SQLite format 3").append(QByteArray(4000, '\x7f'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.write(QStringLiteral("Database.dat"), c.content);
        DatabaseConnection connection(folder.file(QStringLiteral("Database.dat")));
        const QString message = errorOf([&] { readPassword(connection); });
        EXPECT_TRUE(message.contains(QStringLiteral("Database.dat"))) << message.toStdString();
        // Either wording passes, because the message depends on how SQLite classifies the bytes.
        EXPECT_TRUE(message.contains(QStringLiteral("不是数据库")) ||
                    message.contains(QStringLiteral("损坏")))
            << message.toStdString();
        EXPECT_FALSE(connection.isOpen());
        // The comparison proves that the failed open wrote nothing into a file that may belong to
        // something else.
        EXPECT_EQ(folder.read(QStringLiteral("Database.dat")), c.content);
    }
}

TEST(DatabaseConnection, DirectoryInPlaceOfTheFileIsAnError) {
    TempFolder folder;
    // The path exists here, so a plain existence test would pass; a directory needs its own check
    // and message.
    QDir(folder.path()).mkdir(QStringLiteral("Database.dat"));
    DatabaseConnection connection(folder.file(QStringLiteral("Database.dat")));
    EXPECT_TRUE(errorOf([&] { readPassword(connection); }).contains(QStringLiteral("不是一个文件")));
}

// Another program holding the database: a write transaction in progress keeps readers out, and
// one that has only started writing keeps other writers out. Either way the statement fails
// with a message once the busy timeout has passed, and works again when the lock is gone.
TEST(DatabaseConnection, LockedDatabaseIsAClearErrorAndWorksAgainOnceReleased) {
    CollectionFolder collection;
    // SQLite locks apply between connections, even within one process, so a second connection to
    // the same file can play the other program.
    DatabaseConnection holder(collection.databasePath());
    DatabaseQuery lock(holder);
    auto run = [](DatabaseQuery& query, const QString& sql) {
        // The query keeps its text after running, so without clear() the next statement would be
        // appended to the previous one.
        query.clear();
        query.addLine(sql);
        query.execute();
    };

    run(lock, QStringLiteral("BEGIN EXCLUSIVE"));
    const QString reading = errorOf([&] { readPassword(collection.connection); });
    EXPECT_TRUE(reading.contains(QStringLiteral("其他程序使用"))) << reading.toStdString();
    // The refused read was the first use of this connection, and it must not count as open
    // afterwards; the next statement then starts from opening the file again.
    EXPECT_FALSE(collection.connection.isOpen());
    run(lock, QStringLiteral("ROLLBACK"));

    // The row is loaded between the two locks, so that the refusal of the second lock falls on
    // post() and not on the read.
    DatabaseQuery query(collection.connection);
    query.addLine(QStringLiteral("select * from pws where user='xitong'"));
    query.open();
    run(lock, QStringLiteral("BEGIN IMMEDIATE"));
    query.edit();
    query.writeText(QStringLiteral("pass"), QStringLiteral("code"));
    const QString writing = errorOf([&] { query.post(); });
    EXPECT_TRUE(writing.contains(QStringLiteral("其他程序使用"))) << writing.toStdString();
    // The message carries SQLite's own text as well as the translated explanation.
    EXPECT_TRUE(writing.contains(QStringLiteral("database is locked"))) << writing.toStdString();
    run(lock, QStringLiteral("COMMIT"));

    // The refused row is still being edited: posting again stores it.
    query.post();
    EXPECT_EQ(collection.value(QStringLiteral("select pass as v from pws")), QStringLiteral("code"));
}

TEST(DatabaseFileCreator, MakesTheFileWholeAndLeavesAnExistingOneAlone) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("new.db"));
    // The script holds two statements. DatabaseQuery::execute() refuses such a text, so the
    // creator has to run scripts by another route.
    const QString script = QStringLiteral("CREATE TABLE t (a);\nINSERT INTO t VALUES (1);");
    EXPECT_TRUE(DatabaseFileCreator::createIfMissing(path, script));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("new.db")});

    const QByteArray made = folder.read(QStringLiteral("new.db"));
    // The second script differs from the first, so running it on the existing file would change
    // the bytes compared below.
    EXPECT_FALSE(DatabaseFileCreator::createIfMissing(path, QStringLiteral("CREATE TABLE u (b);")));
    EXPECT_EQ(folder.read(QStringLiteral("new.db")), made);

    // An existing file is left alone whatever it contains: even one that is not a database gives
    // false, not an error.
    folder.write(QStringLiteral("other.db"), QByteArray("not a database"));
    EXPECT_FALSE(DatabaseFileCreator::createIfMissing(folder.file(QStringLiteral("other.db")), script));
    EXPECT_EQ(folder.read(QStringLiteral("other.db")), QByteArray("not a database"));
}

TEST(DatabaseFileCreator, FailedScriptLeavesNoFile) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("new.db"));
    // The first statement succeeds and the second fails on the duplicate table, so the error
    // arrives with the database half made. The empty folder below shows that neither the target
    // nor a working file survives.
    const QString message = errorOf([&] {
        DatabaseFileCreator::createIfMissing(path,
                                             QStringLiteral("CREATE TABLE t (a);\nCREATE TABLE t (a);"));
    });
    EXPECT_TRUE(message.contains(QStringLiteral("already exists"))) << message.toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

} // namespace
} // namespace koravel
