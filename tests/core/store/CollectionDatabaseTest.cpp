// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/CollectionDatabase.h"
#include "core/database/Transaction.h"
#include "core/store/CollectionSchema.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/core/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::CollectionFolder;
using test::TempFolder;

// Checks how a collection database comes into being, is brought up to date and is located. The
// schema tests read back the statements SQLite keeps in sqlite_master and compare them as text,
// while the transaction test compares dumps of the whole content. CollectionFolder supplies a
// database in a temporary folder for these tests, and its helpers read on connections of their
// own, so they see committed work. The last tests run the koravel-newdb program as a child process
// through a fixture and judge it by its exit code, its two output streams and the files it leaves
// in the folder.
TEST(CollectionDatabase, NewDatabaseHasExactlyTheCollectionSchema) {
    CollectionFolder collection;
    DatabaseConnection connection(collection.databasePath());
    DatabaseQuery query(connection);
    // The filter drops SQLite's own entries: sqlite_sequence, which AUTOINCREMENT brings along,
    // and the automatic indexes behind the two-column primary keys, which have no statement of
    // their own. In a new database rowid follows the order of creation, so the list below also
    // fixes that order.
    query.addLine(QStringLiteral("select type, name, sql from sqlite_master where name not like 'sqlite_%' "
                                 "order by rowid"));
    query.open();
    QStringList objects;
    // An opened query already stands on its first row, so the row is read before next() moves on.
    // simplified() turns line breaks and runs of blanks into one blank, so the layout of the
    // schema text does not matter but its words and punctuation do.
    for (; !query.isEndOfResult(); query.next())
        objects << query.readText(QStringLiteral("type")) + QLatin1Char(' ') +
                       query.readText(QStringLiteral("name")) + QLatin1Char(':') +
                       query.readText(QStringLiteral("sql")).simplified();
    // The whole list is compared, so an added, missing, renamed or reordered object or column
    // fails here, and a change of the schema has to be made in this list as well. The table
    // pendingpicture is not in it: a new database has none until a pending picture is added.
    EXPECT_EQ(
        objects,
        QStringList({
            QStringLiteral("table collinfo:CREATE TABLE collinfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, CPBH "
                           "TEXT, CPSL INTEGER, CPND TEXT, CPCZ TEXT, CPCC TEXT, CPZL REAL, GMSJ TEXT, GMJG "
                           "REAL, CPPX TEXT, SZJG REAL, GMDD TEXT, BZ TEXT)"),
            QStringLiteral(
                "table pic:CREATE TABLE pic (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid INTEGER, "
                "FileName TEXT, exc TEXT, pic BLOB)"),
            QStringLiteral("index pic_collid:CREATE INDEX pic_collid ON pic(collid)"),
            QStringLiteral(
                "table picpreview:CREATE TABLE picpreview (picid INTEGER PRIMARY KEY, preview BLOB)"),
            QStringLiteral("table pws:CREATE TABLE pws (user TEXT, pass TEXT)"),
            QStringLiteral(
                "table mark:CREATE TABLE mark (collid INTEGER NOT NULL, seq INTEGER NOT NULL, text "
                "TEXT, kind TEXT, method TEXT, place TEXT, reading TEXT, picid INTEGER, PRIMARY KEY "
                "(collid, seq))"),
            QStringLiteral(
                "table measurement:CREATE TABLE measurement (collid INTEGER NOT NULL, seq INTEGER NOT "
                "NULL, part TEXT, value REAL, unit TEXT, PRIMARY KEY (collid, seq))"),
            QStringLiteral(
                "table provenance:CREATE TABLE provenance (collid INTEGER NOT NULL, seq INTEGER NOT "
                "NULL, source TEXT, date TEXT, kind TEXT, house TEXT, sale TEXT, lot TEXT, price REAL, "
                "currency TEXT, docid INTEGER, PRIMARY KEY (collid, seq))"),
            QStringLiteral("table valuation:CREATE TABLE valuation (collid INTEGER NOT NULL, seq INTEGER NOT "
                           "NULL, date TEXT, valuer TEXT, basis TEXT, low REAL, high REAL, currency TEXT, "
                           "reference TEXT, docid INTEGER, PRIMARY KEY (collid, seq))"),
            QStringLiteral("table conditioncheck:CREATE TABLE conditioncheck (collid INTEGER NOT NULL, seq "
                           "INTEGER NOT NULL, date TEXT, checker TEXT, grade TEXT, state TEXT, notes TEXT, "
                           "PRIMARY KEY (collid, seq))"),
            QStringLiteral("table conditionpic:CREATE TABLE conditionpic (collid INTEGER NOT NULL, checkseq "
                           "INTEGER NOT NULL, seq INTEGER NOT NULL, picid INTEGER NOT NULL, PRIMARY KEY "
                           "(collid, checkseq, seq))"),
            QStringLiteral("table place:CREATE TABLE place (ID INTEGER PRIMARY KEY AUTOINCREMENT, parent "
                           "INTEGER, seq INTEGER NOT NULL, name TEXT NOT NULL)"),
            QStringLiteral("table itemplace:CREATE TABLE itemplace (collid INTEGER PRIMARY KEY, placeid "
                           "INTEGER NOT NULL)"),
            QStringLiteral("index itemplace_placeid:CREATE INDEX itemplace_placeid ON itemplace(placeid)"),
            QStringLiteral(
                "table placemove:CREATE TABLE placemove (collid INTEGER NOT NULL, seq INTEGER NOT "
                "NULL, date TEXT, origin TEXT, destination TEXT, reason TEXT, PRIMARY KEY (collid, "
                "seq))"),
            QStringLiteral(
                "table document:CREATE TABLE document (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid "
                "INTEGER NOT NULL, seq INTEGER NOT NULL, FileName TEXT, type TEXT, doc BLOB)"),
            QStringLiteral("index document_collid:CREATE INDEX document_collid ON document(collid)"),
            QStringLiteral(
                "table picturn:CREATE TABLE picturn (picid INTEGER PRIMARY KEY, orientation INTEGER "
                "NOT NULL, quarters INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral(
                "table picscan:CREATE TABLE picscan (picid INTEGER PRIMARY KEY, scanindex BLOB NOT NULL)"),
        }));
    // typeof(pass) shows that the column holds text. A NULL there would make the whole
    // concatenation NULL, which group_concat skips, and a second row would show up after a comma.
    EXPECT_EQ(collection.value(
                  QStringLiteral("select group_concat(user||'|'||typeof(pass)||'|'||pass) as v from pws")),
              QStringLiteral("xitong|text|"));
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(collection.value(
                  QStringLiteral("select (select count(*) from collinfo)+(select count(*) from pic) as v")),
              QStringLiteral("0"));
    // At the latest version: a new database holds no preview that needs checking and has the
    // record tables.
    EXPECT_EQ(collection.version(), CollectionSchema::latest);
}

// Every table, index and column of the database, as SQLite reads their statements back.
QStringList schemaOf(const CollectionFolder& collection) {
    // Sorting by name takes the order of creation out of the comparison, because an upgraded
    // database may have made its tables in another order than a new one. Cutting the text at
    // blanks compares the schemas word by word.
    return collection
        .value(QStringLiteral("select group_concat(type || ' ' || name || ': ' || sql, char(10)) as v from "
                              "(select * from sqlite_master where name not like 'sqlite_%' order by name)"))
        .simplified()
        .split(QLatin1Char(' '));
}

// A new database says its tables as they stand at the latest version, the steps say how each
// version came about: both end in the same schema.
TEST(CollectionDatabase, AnOldDatabaseBroughtUpToDateHasTheSchemaOfANewOne) {
    // Stays untouched as the reference for both passes.
    CollectionFolder fresh;
    // A database of version 0 may or may not have the picpreview table, and the steps must reach
    // the same schema from either start.
    for (const bool withPreviewTable : {true, false}) {
        SCOPED_TRACE(withPreviewTable);
        CollectionFolder old;
        // Closes the folder's connection and store before replacing the file. The connection opens
        // again at its next statement, so the upgrade below works on the old file and not on the
        // one that the constructor made.
        old.makeOld(withPreviewTable);
        EXPECT_EQ(CollectionSchema::upgrade(old.connection), 0);
        EXPECT_EQ(old.version(), CollectionSchema::latest);
        EXPECT_EQ(schemaOf(old), schemaOf(fresh));
    }
}

// Inside a transaction of the caller's, the steps are a part of it: undone with it.
TEST(CollectionDatabase, TheStepsInsideATransactionOfTheCallersGoWithIt) {
    // The caller's transaction is opened first and the steps run on the same connection, so they
    // must neither commit it nor end it.
    CollectionFolder collection;
    collection.makeOld(true);
    const QString before = collection.dump();
    {
        // It is not committed, so the end of this block rolls it back together with what the steps
        // did.
        Transaction outer(collection.connection);
        EXPECT_EQ(CollectionSchema::upgrade(collection.connection), 0);
        // The version is asked for on the connection that made the change.
        // CollectionFolder::version() opens a connection of its own and could not see the
        // uncommitted steps.
        EXPECT_EQ(CollectionSchema::stateOf(collection.connection).version, CollectionSchema::latest);
    }
    // Read after the block, when the rollback is done. The dump begins with user_version, which
    // SQLite keeps in the database file and rolls back like any row, so the version is 0 again.
    EXPECT_EQ(collection.dump(), before);
    EXPECT_EQ(collection.version(), 0);
}

// The path is asked for twice with a new temporary folder made in between. Such a folder also
// becomes the working directory, so an equal answer shows that the path does not follow the
// current directory.
TEST(CollectionDatabase, PathIsDatabaseDatInTheStartupFolder) {
    const QString path = CollectionDatabase::path();
    EXPECT_TRUE(QDir::isAbsolutePath(path));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Database.dat"));
    TempFolder elsewhere;
    EXPECT_EQ(CollectionDatabase::path(), path);
}

// Runs koravel-newdb in a temporary folder and keeps what its last run printed. GoogleTest builds
// a new fixture object for each test, so files made by one test are not seen by the next.
class NewDatabaseProgram : public ::testing::Test {
protected:
    // Returns the exit code, or -1 after a crash, which differs from the 0, 1 and 2 that the tests
    // expect. A failed wait is recorded as a test failure but does not stop the method.
    int run(const QStringList& arguments) {
        QProcess process;
        // Relative names given to the program, such as ./-x.dat, end up in the temporary folder.
        process.setWorkingDirectory(folder.path());
        // The program is looked for beside the test executable, not on the search path. The
        // arguments go over as a list without a shell, so a path with blanks stays one argument.
        process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/koravel-newdb"), arguments);
        // Waiting for the end before reading makes the two texts below complete. The limit is 30
        // seconds.
        EXPECT_TRUE(process.waitForFinished(30000));
        // The usage text has Chinese characters, so the bytes are decoded as UTF-8 and not by the
        // local encoding.
        output = QString::fromUtf8(process.readAllStandardOutput());
        error = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    TempFolder folder;
    // Replaced by each run, so a test has to check it before it runs the program again.
    QString output;
    QString error;
};

// Existence of the file decides: a missing file is made, while one that is there, database or not,
// stays byte for byte as it is, and the exit code is 0 in either case.
TEST_F(NewDatabaseProgram, MakesANewDatabaseOnlyWhereNoFileIs) {
    const QString path = folder.file(QStringLiteral("Database.dat"));
    EXPECT_EQ(run({path}), 0);
    // This database is made inside the test process by CollectionDatabase::createIfMissing.
    // Comparing sizes shows that the program produces a file of the same length, and the version
    // is read separately below.
    CollectionFolder reference;
    EXPECT_EQ(folder.read(QStringLiteral("Database.dat")).size(),
              reference.folder.read(QStringLiteral("Database.dat")).size());
    // The list has to be exactly this one name, so a journal or temporary file left behind would
    // fail the test.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Database.dat")});

    DatabaseConnection connection(path);
    DatabaseQuery query(connection);
    query.addLine(QStringLiteral("select user_version from pragma_user_version"));
    query.open();
    EXPECT_EQ(query.readInt(QStringLiteral("user_version")), CollectionSchema::latest);
    query.clear();
    // Changes the stored row to something a newly made database does not hold, so a second run
    // that made the file anew would be noticed even if the size stayed the same.
    query.addLine(QStringLiteral("select * from pws where user='xitong'"));
    query.open();
    query.edit();
    query.writeText(QStringLiteral("pass"), QStringLiteral("kept"));
    query.post();
    // Closed before the bytes are read, so the file holds the finished change and this connection
    // is out of the way when the program runs again.
    connection.close();

    const QByteArray before = folder.read(QStringLiteral("Database.dat"));
    EXPECT_EQ(run({path}), 0);
    EXPECT_EQ(folder.read(QStringLiteral("Database.dat")), before);

    // A file that is no database at all is left alone too, so the program does not depend on being
    // able to open what it finds.
    folder.write(QStringLiteral("notes.txt"), QByteArray("mine"));
    EXPECT_EQ(run({folder.file(QStringLiteral("notes.txt"))}), 0);
    EXPECT_EQ(folder.read(QStringLiteral("notes.txt")), QByteArray("mine"));
}

TEST_F(NewDatabaseProgram, ReportsBadUseAndFailures) {
    // Exit code 2 stands for wrong use, here a missing argument, and the message names the
    // program.
    EXPECT_EQ(run({}), 2);
    EXPECT_TRUE(error.contains(QStringLiteral("koravel-newdb")));
    // Exit code 1 stands for a failure to make the file: the folder "missing" does not exist and
    // is not created. The message has to contain that name.
    EXPECT_EQ(run({folder.file(QStringLiteral("missing/Database.dat"))}), 1);
    EXPECT_TRUE(error.contains(QStringLiteral("missing"))) << error.toStdString();
}

// --help prints the usage; an option it does not know is refused: neither makes a database of
// that name in the working folder.
TEST_F(NewDatabaseProgram, PrintsItsUsageAndTakesNoOptionForAFileName) {
    // Help that was asked for goes to standard output with exit code 0, whereas the usage shown
    // for a refused option goes to the error stream with exit code 2.
    for (const QString& help : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        EXPECT_EQ(run({help}), 0);
        EXPECT_TRUE(output.startsWith(QStringLiteral("用法 / usage: koravel-newdb"))) << output.toStdString();
    }
    EXPECT_EQ(run({QStringLiteral("--force")}), 2);
    EXPECT_TRUE(error.contains(QStringLiteral("usage: koravel-newdb"))) << error.toStdString();
    // Checked after all three runs, so no file named --help, -h or --force was made by any of
    // them.
    EXPECT_TRUE(QDir(folder.path()).isEmpty()) << QDir(folder.path()).entryList().join(u' ').toStdString();
    // A name that begins with a dash can still be used when a folder is put before it: the
    // argument then starts with a dot and is taken as a path.
    EXPECT_EQ(run({QStringLiteral("./-x.dat")}), 0);
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("-x.dat"))));
}

} // namespace
} // namespace koravel
