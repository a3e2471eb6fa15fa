// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/DatabaseQuery.h"
#include "core/Error.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseValue.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/core/ErrorOf.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace koravel {
namespace {

using test::CollectionFolder;

// Replaces whatever the query held and opens the new select. clear() has to come first: it closes
// the old result, drops bindings and discards an unposted row, whereas open() on a query that is
// still open would keep the old result.
void openSelect(DatabaseQuery& query, const QString& sql) {
    query.clear();
    query.addLine(sql);
    query.open();
}

using test::errorOf;

// What readDateTime() returns when a column holds no usable date: null, a number, a blob or text
// that is not a valid date. Callers get this moment, not an invalid QDateTime.
const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));

TEST(DatabaseQuery, EmptyResultReadsEmptyValuesOfEveryKind) {
    CollectionFolder collection;
    DatabaseQuery query(collection.connection);
    // AUTOINCREMENT numbering starts at 1, so id=0 matches no row but still yields the table's
    // columns. Other tests use the same select as an empty starting point for append().
    openSelect(query, QStringLiteral("select * from collinfo where id=0"));

    EXPECT_TRUE(query.isOpen());
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_TRUE(query.isEndOfResult());
    EXPECT_EQ(query.readText(QStringLiteral("CPBH")), QString());
    EXPECT_EQ(query.readInt(QStringLiteral("CPSL")), 0);
    EXPECT_EQ(query.readDouble(QStringLiteral("CPZL")), 0.0);
    EXPECT_EQ(query.readDateTime(QStringLiteral("GMSJ")), zero);
    EXPECT_TRUE(query.readBytes(QStringLiteral("BZ")).isEmpty());
}

// What a value of each storage class reads as, in each kind. The probe column has no type, so
// SQLite keeps every value exactly as inserted.
TEST(DatabaseQuery, ValuesReadAsEachKindWithoutRegardToHowTheyWereStored) {
    struct Case {
        const char* literal;
        // A blob reads as text by UTF-8 decoding, zero bytes included. The expected string for
        // x'00ff' needs the explicit length 2, because its first byte would end a C string.
        QString text;
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Text is trimmed and
        // converted the same way, so ' 7.6 ' gives 8. A value beyond the int range, such as
        // 5000000000, gives 0 and does not wrap, while -2147483648 still fits and is kept.
        int integer;
        // Text counts as a number only as a whole: '2024-05-01' gives 0, not 2024. The word 'nan'
        // also gives 0, so stored text cannot bring a NaN into a calculation.
        double real;
        // A date without a time reads as midnight of that day. Month 13 makes the whole value
        // unusable, so it reads as zero and is not carried over into the next year.
        QDateTime dateTime;
        // Text and blobs have bytes, numbers do not: '12' gives the two bytes "12", while 42 gives
        // an empty array.
        QByteArray bytes;
    } cases[] = {
        {"NULL", QString(), 0, 0.0, zero, QByteArray()},
        {"42", QStringLiteral("42"), 42, 42.0, zero, QByteArray()},
        {"2.5", QStringLiteral("2.5"), 3, 2.5, zero, QByteArray()},
        {"-2.5", QStringLiteral("-2.5"), -3, -2.5, zero, QByteArray()},
        {"5000000000", QStringLiteral("5000000000"), 0, 5e9, zero, QByteArray()},
        {"-2147483648", QStringLiteral("-2147483648"), -2147483647 - 1, -2147483648.0, zero, QByteArray()},
        {"'12'", QStringLiteral("12"), 12, 12.0, zero, QByteArray("12")},
        {"' 7.6 '", QStringLiteral(" 7.6 "), 8, 7.6, zero, QByteArray(" 7.6 ")},
        {"'abc'", QStringLiteral("abc"), 0, 0.0, zero, QByteArray("abc")},
        {"'nan'", QStringLiteral("nan"), 0, 0.0, zero, QByteArray("nan")},
        {"'藏品'", QStringLiteral("藏品"), 0, 0.0, zero, QByteArray("藏品")},
        {"'2024-05-01 10:20:30'", QStringLiteral("2024-05-01 10:20:30"), 0, 0.0,
         QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)), QByteArray("2024-05-01 10:20:30")},
        {"'2024-05-01'", QStringLiteral("2024-05-01"), 0, 0.0, QDateTime(QDate(2024, 5, 1), QTime(0, 0)),
         QByteArray("2024-05-01")},
        {"'2024-13-01 00:00:00'", QStringLiteral("2024-13-01 00:00:00"), 0, 0.0, zero,
         QByteArray("2024-13-01 00:00:00")},
        {"x'00ff'", QString::fromUtf8("\x00\xff", 2), 0, 0.0, zero, QByteArray("\x00\xff", 2)},
    };
    CollectionFolder collection;
    collection.run(QStringLiteral("create table probe (v)"));
    DatabaseQuery query(collection.connection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        collection.run(QStringLiteral("delete from probe"));
        // The literal goes into the SQL as it stands, so SQLite picks the storage class from its
        // spelling: 42 is an integer, '12' is text and x'00ff' is a blob.
        collection.run(QStringLiteral("insert into probe values (%1)").arg(QString::fromUtf8(c.literal)));
        openSelect(query, QStringLiteral("select v from probe"));
        EXPECT_EQ(query.readText(QStringLiteral("v")), c.text);
        EXPECT_EQ(query.readInt(QStringLiteral("v")), c.integer);
        EXPECT_DOUBLE_EQ(query.readDouble(QStringLiteral("v")), c.real);
        EXPECT_EQ(query.readDateTime(QStringLiteral("v")), c.dateTime);
        EXPECT_EQ(query.readBytes(QStringLiteral("v")), c.bytes);
    }
}

TEST(DatabaseQuery, WritesStoreEachKindAsItsOwnStorageClass) {
    struct Case {
        const char* column;
        std::function<void(DatabaseQuery&)> write;
        // The expected storage class and value, joined by a bar. A null QString is stored as empty
        // text and a null QByteArray as an empty blob; the invalid QDateTime is the one case here
        // that becomes SQL NULL.
        QString stored;
    } cases[] = {
        {"CPBH", [](DatabaseQuery& q) { q.writeText(QStringLiteral("CPBH"), QStringLiteral("青花瓷")); },
         QStringLiteral("text|青花瓷")},
        {"CPBH", [](DatabaseQuery& q) { q.writeText(QStringLiteral("CPBH"), QString()); },
         QStringLiteral("text|")},
        {"CPSL", [](DatabaseQuery& q) { q.writeInt(QStringLiteral("CPSL"), -7); },
         QStringLiteral("integer|-7")},
        {"CPZL", [](DatabaseQuery& q) { q.writeDouble(QStringLiteral("CPZL"), 2.25); },
         QStringLiteral("real|2.25")},
        {"GMSJ",
         [](DatabaseQuery& q) {
             q.writeDateTime(QStringLiteral("GMSJ"), QDateTime(QDate(2023, 1, 9), QTime(15, 30, 5)));
         },
         QStringLiteral("text|2023-01-09 15:30:05")},
        {"GMSJ", [](DatabaseQuery& q) { q.writeDateTime(QStringLiteral("GMSJ"), QDateTime()); },
         QStringLiteral("null|")},
        {"BZ", [](DatabaseQuery& q) { q.writeBytes(QStringLiteral("BZ"), QByteArray("\x01\x02", 2)); },
         QStringLiteral("blob|0102")},
        {"BZ", [](DatabaseQuery& q) { q.writeBytes(QStringLiteral("BZ"), QByteArray()); },
         QStringLiteral("blob|")},
    };
    CollectionFolder collection;
    DatabaseQuery query(collection.connection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        openSelect(query, QStringLiteral("select * from collinfo where id=0"));
        query.append();
        c.write(query);
        query.post();
        const QString column = QString::fromLatin1(c.column);
        // The blob is compared through hex(), so the bytes 01 02 appear as 0102. The other columns
        // need ifnull(), because joining NULL to a string gives NULL in SQL and would lose the
        // "null|" prefix.
        const QString sql =
            column == QLatin1String("BZ")
                ? QStringLiteral("select typeof(BZ)||'|'||hex(BZ) as v from collinfo where id=%1")
                : QStringLiteral("select typeof(%2)||'|'||ifnull(%2,'') as v from collinfo where id=%1");
        // The first arg() fills %1 with the new row's ID, which can be read because post() has
        // already run. The second fills %2 with the column; the BZ statement has no %2 and stays
        // as it is.
        EXPECT_EQ(collection.value(sql.arg(query.readInt(QStringLiteral("ID"))).arg(column)), c.stored);
    }
}

TEST(DatabaseQuery, ColumnNamesMatchWithoutRegardToCase) {
    CollectionFolder collection;
    collection.run(QStringLiteral("insert into collinfo (CPBH, CPSL) values ('A1', 3)"));
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from collinfo where id=1"));
    EXPECT_EQ(query.readInt(QStringLiteral("id")), 1);
    EXPECT_EQ(query.readInt(QStringLiteral("Id")), 1);
    EXPECT_EQ(query.readText(QStringLiteral("cpbh")), QStringLiteral("A1"));
    query.edit();
    query.writeInt(QStringLiteral("cpsl"), 4);
    query.post();
    EXPECT_EQ(collection.value(QStringLiteral("select CPSL as v from collinfo where id=1")),
              QStringLiteral("4"));
}

TEST(DatabaseQuery, MisuseIsAnErrorWithAMessage) {
    CollectionFolder collection;
    collection.run(QStringLiteral("insert into collinfo (CPBH) values ('A1')"));
    DatabaseQuery query(collection.connection);
    // Each action sets up its own starting state on the shared query, so a pending edit left by
    // one case does not affect the next.
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* mentions;
    } cases[] = {
        {"read of a missing column",
         [&] {
             openSelect(query, QStringLiteral("select * from collinfo"));
             query.readText(QStringLiteral("Name"));
         },
         "Name"},
        {"write of a missing column",
         [&] {
             openSelect(query, QStringLiteral("select * from collinfo"));
             query.edit();
             query.writeText(QStringLiteral("Name"), QStringLiteral("x"));
         },
         "Name"},
        {"read of a closed query",
         [&] {
             // close() is enough preparation here: whatever state the previous case left, the
             // query has no result afterwards.
             query.close();
             query.readText(QStringLiteral("CPBH"));
         },
         "没有打开"},
        {"write without append or edit",
         [&] {
             openSelect(query, QStringLiteral("select * from collinfo"));
             query.writeText(QStringLiteral("CPBH"), QStringLiteral("x"));
         },
         "不在添加或修改中"},
        {"write of the key",
         [&] {
             openSelect(query, QStringLiteral("select * from collinfo"));
             query.edit();
             query.writeInt(QStringLiteral("ID"), 9);
         },
         "不能写入"},
        {"write of a computed column",
         [&] {
             // edit() is accepted because CPBH comes from a real table. The refusal is decided per
             // column, when the computed one is written.
             openSelect(query, QStringLiteral("select CPBH, CPSL+1 as more from collinfo"));
             query.edit();
             query.writeInt(QStringLiteral("more"), 9);
         },
         "不能写入"},
        {"change of a result from no table",
         [&] {
             // A count over two tables belongs to no single table that a row could be added to, so
             // append() itself fails and does not leave the error to post().
             openSelect(query, QStringLiteral("select count(*) as n from collinfo, pic"));
             query.append();
         },
         "不能修改"},
        {"open of a statement without result",
         [&] { openSelect(query, QStringLiteral("delete from collinfo")); }, "只能执行"},
        {"unbound parameter", [&] { openSelect(query, QStringLiteral("select * from collinfo where id=?")); },
         "参数"},
        {"two statements in one text",
         [&] {
             query.clear();
             // The semicolon makes this a complete statement followed by another one. The text has
             // to be refused before the first part runs, or the row counted at the end of the test
             // would be gone.
             query.addLine(QStringLiteral("delete from collinfo where id=1;"));
             query.addLine(QStringLiteral("delete from pic where collid=1"));
             query.execute();
         },
         "一条语句"},
        {"two statements without separator",
         [&] {
             // Lines are joined by a line break, not a semicolon, so SQLite parses both deletes as
             // one malformed statement and reports the error itself.
             query.clear();
             query.addLine(QStringLiteral("delete from collinfo where id=1"));
             query.addLine(QStringLiteral("delete from pic where collid=1"));
             query.execute();
         },
         "syntax error"},
        {"missing table", [&] { openSelect(query, QStringLiteral("select * from items")); }, "no such table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The streamed errorOf() is evaluated only when the check fails, and then runs the action
        // a second time, so an action must be repeatable.
        EXPECT_TRUE(errorOf(c.action).contains(QString::fromUtf8(c.mentions)))
            << errorOf(c.action).toStdString();
    }
    // Three of the cases contain a delete that would match this row. The count of 1 shows that
    // none of them took effect before being refused.
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from collinfo")), QStringLiteral("1"));
}

TEST(DatabaseQuery, AppendedRowGetsItsAutonumberRightAfterPostAndUnsetColumnsStayNull) {
    CollectionFolder collection;
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from collinfo where id=0"));
    query.append();
    // append() creates the row in the query's result only; the table stays empty until post().
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from collinfo")), QStringLiteral("0"));
    query.writeText(QStringLiteral("BZ"), QStringLiteral(" "));
    // A pending row can be read back before it is posted.
    EXPECT_EQ(query.readText(QStringLiteral("BZ")), QStringLiteral(" "));
    query.post();
    EXPECT_EQ(query.recordCount(), 1);
    EXPECT_FALSE(query.isEndOfResult());
    const int first = query.readInt(QStringLiteral("ID"));
    EXPECT_GT(first, 0);
    // coalesce() is null only if each of its arguments is null, so this one condition checks that
    // none of the unwritten columns was filled with an empty string or a zero.
    EXPECT_EQ(
        collection.value(QStringLiteral("select count(*) as v from collinfo where id=%1 and BZ=' ' and "
                                        "coalesce(CPBH,CPSL,CPND,CPCZ,CPCC,CPZL,GMSJ,GMJG,CPPX,SZJG,GMDD) "
                                        "is null")
                             .arg(first)),
        QStringLiteral("1"));

    // IDs come from AUTOINCREMENT: one deleted is never handed out again.
    collection.run(QStringLiteral("delete from collinfo"));
    // Posting without any write stores a row of nulls. The explicit post() is needed, since moving
    // off an untouched new row would drop it.
    query.append();
    query.post();
    query.last();
    EXPECT_EQ(query.readInt(QStringLiteral("ID")), first + 1);
    // The result still holds the first row although it was deleted from the table through another
    // route, so recordCount() gives 2 while the table has one row.
    EXPECT_EQ(query.recordCount(), 2);
}

TEST(DatabaseQuery, EditedRowIsStoredByItsKeyAndKeepsUnwrittenColumns) {
    CollectionFolder collection;
    collection.run(QStringLiteral("insert into collinfo (CPBH, CPSL, BZ) values ('A1', 1, 'one')"));
    collection.run(QStringLiteral("insert into collinfo (CPBH, CPSL, BZ) values ('A2', 2, 'two')"));
    DatabaseQuery query(collection.connection);
    // The select leaves out both the key and BZ. The edit must still find its row by key, and must
    // not disturb a column it never loaded.
    openSelect(query, QStringLiteral("select CPBH, CPSL from collinfo order by id"));
    query.next();
    query.edit();
    query.writeText(QStringLiteral("CPBH"), QStringLiteral("B2"));
    query.post();
    EXPECT_EQ(query.readText(QStringLiteral("CPBH")), QStringLiteral("B2"));
    EXPECT_EQ(query.readInt(QStringLiteral("CPSL")), 2);
    // Each part is CPBH, CPSL and BZ run together: A1, 1, one gives A11one, and the edited row B2,
    // 2, two gives B22two.
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(CPBH||CPSL||BZ, ',') as v from collinfo")),
              QStringLiteral("A11one,B22two"));
}

TEST(DatabaseQuery, EditWhileAnAppendedRowIsUnpostedDoesNothingMore) {
    CollectionFolder collection;
    collection.run(QStringLiteral("insert into collinfo (CPBH) values ('A1')"));
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from collinfo"));
    query.append();
    query.writeText(QStringLiteral("CPBH"), QStringLiteral("new"));
    // With an appended row pending, edit() must stay on it. If it turned to the loaded row A1, the
    // 5 would land there and the result would not be A1-,new5.
    query.edit();
    query.writeInt(QStringLiteral("CPSL"), 5);
    query.post();
    EXPECT_EQ(collection.value(
                  QStringLiteral("select group_concat(CPBH||ifnull(CPSL,'-'), ',') as v from collinfo")),
              QStringLiteral("A1-,new5"));
}

TEST(DatabaseQuery, EditOfAnEmptyResultStartsANewRow) {
    CollectionFolder collection;
    collection.run(QStringLiteral("delete from pws"));
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from pws where user='xitong'"));
    // There is no row to edit, so edit() acts like append(). The select's condition does not fill
    // in the new row: user stays null. The row also remains in the result although it would not
    // match the condition.
    query.edit();
    query.writeText(QStringLiteral("pass"), QStringLiteral("code"));
    query.post();
    EXPECT_EQ(query.recordCount(), 1);
    EXPECT_EQ(collection.value(QStringLiteral("select typeof(user)||'|'||pass as v from pws")),
              QStringLiteral("null|code"));
}

TEST(DatabaseQuery, TableWithoutDeclaredKeyIsEditedByRowId) {
    CollectionFolder collection;
    collection.run(QStringLiteral("insert into pws (user, pass) values ('other', 'keep')"));
    DatabaseQuery query(collection.connection);
    // pws declares no key, so the row is addressed by SQLite's hidden rowid. The second row shows
    // that the update reaches one row and not the whole table.
    openSelect(query, QStringLiteral("select * from pws where user='xitong'"));
    query.edit();
    query.writeText(QStringLiteral("pass"), QStringLiteral("new"));
    query.post();
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(user||'='||pass, ',') as v from pws")),
              QStringLiteral("xitong=new,other=keep"));
}

TEST(DatabaseQuery, UnpostedAppendedRowIsDiscarded) {
    struct Case {
        const char* how;
        // False for the plain move: a move stores a row that has been written to, so it discards a
        // new row only if nothing was written.
        bool written;
        std::function<void(DatabaseQuery&, DatabaseConnection&)> end;
    } cases[] = {
        {"close", true, [](DatabaseQuery& q, DatabaseConnection&) { q.close(); }},
        {"clearing the text", true, [](DatabaseQuery& q, DatabaseConnection&) { q.clear(); }},
        {"adding a line", true,
         [](DatabaseQuery& q, DatabaseConnection&) { q.addLine(QStringLiteral(" ")); }},
        {"closing the connection", true, [](DatabaseQuery&, DatabaseConnection& c) { c.close(); }},
        {"moving without writing", false, [](DatabaseQuery& q, DatabaseConnection&) { q.last(); }},
    };
    CollectionFolder collection;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        DatabaseQuery query(collection.connection);
        openSelect(query, QStringLiteral("select * from pic where id=0"));
        query.append();
        if (c.written)
            query.writeText(QStringLiteral("FileName"), QStringLiteral("a.jpg"));
        // One case closes the shared connection; the next pass works again because the following
        // statement reopens it.
        c.end(query, collection.connection);
        // recordCount() is 0, not an error, even where the case has closed the query.
        EXPECT_EQ(query.recordCount(), 0);
    }
    {
        // The block ends with the row still pending, so this covers the destructor, which must not
        // post it.
        DatabaseQuery freed(collection.connection);
        openSelect(freed, QStringLiteral("select * from pic where id=0"));
        freed.append();
        freed.writeText(QStringLiteral("FileName"), QStringLiteral("a.jpg"));
    }
    // Checked once after the last case, so a row stored by any of the endings above would show up
    // here.
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from pic")), QStringLiteral("0"));
}

TEST(DatabaseQuery, MovingStoresAChangedRowFirst) {
    CollectionFolder collection;
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from pic where id=0"));
    query.append();
    query.writeText(QStringLiteral("FileName"), QStringLiteral("a.jpg"));
    // next() first posts the written row and then steps past it. It was the only row, so the query
    // ends up at the end of the result.
    query.next();
    EXPECT_EQ(collection.value(QStringLiteral("select FileName as v from pic")), QStringLiteral("a.jpg"));
    EXPECT_TRUE(query.isEndOfResult());
}

TEST(DatabaseQuery, NavigationWalksTheRowsInOrder) {
    CollectionFolder collection;
    for (const char* name : {"a", "b", "c"})
        collection.run(
            QStringLiteral("insert into pic (collid, FileName) values (7, '%1')").arg(QLatin1String(name)));
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select FileName,id from pic where collid=7 order by id"));
    EXPECT_EQ(query.recordCount(), 3);
    QStringList seen;
    for (; !query.isEndOfResult(); query.next())
        seen << query.readText(QStringLiteral("FileName")) + query.readText(QStringLiteral("ID"));
    EXPECT_EQ(seen, QStringList({QStringLiteral("a1"), QStringLiteral("b2"), QStringLiteral("c3")}));
    // Past the last row, reads give empty values, just as in an empty result. Another next() has
    // no effect there, and last() brings the query back to a real row.
    EXPECT_EQ(query.readText(QStringLiteral("FileName")), QString());
    query.next();
    EXPECT_TRUE(query.isEndOfResult());
    query.last();
    EXPECT_FALSE(query.isEndOfResult());
    EXPECT_EQ(query.readText(QStringLiteral("FileName")), QStringLiteral("c"));
}

TEST(DatabaseQuery, ChangingTheTextClosesTheResultAndForgetsBindings) {
    CollectionFolder collection;
    DatabaseQuery query(collection.connection);
    query.addLine(QStringLiteral("select * from collinfo where id=?"));
    // Parameters are numbered from 1, as in SQLite.
    query.bindInt(1, 0);
    query.open();
    EXPECT_TRUE(query.isOpen());
    // Even an empty line counts as a change of text. It closes the result and drops the bound
    // value, so the next open() complains about the parameter and does not reuse the 0.
    query.addLine(QString());
    EXPECT_FALSE(query.isOpen());
    EXPECT_TRUE(errorOf([&] { query.open(); }).contains(QStringLiteral("参数")));
    query.clear();
    EXPECT_TRUE(query.text().isEmpty());
    query.addLine(QStringLiteral("select *"));
    query.addLine(QStringLiteral("from pws"));
    EXPECT_EQ(query.text(), QStringLiteral("select *\nfrom pws"));
    query.open();
    EXPECT_EQ(query.recordCount(), 1);
}

TEST(DatabaseQuery, OpeningAnOpenQueryKeepsItsResult) {
    CollectionFolder collection;
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from pws where user='xitong'"));
    collection.run(QStringLiteral("update pws set pass='later'"));
    // The query is still open, so open() does not run the select again. The password reads as it
    // was when the rows were loaded, not as 'later'.
    query.open();
    EXPECT_EQ(query.readText(QStringLiteral("pass")), QString());
}

TEST(DatabaseQuery, ExecuteTakesEffectAtOnceThroughAClosedConnection) {
    CollectionFolder collection;
    collection.run(QStringLiteral("insert into pic (collid) values (3)"));
    collection.run(QStringLiteral("insert into pic (collid) values (4)"));
    DatabaseQuery query(collection.connection);
    // Guards the premise: the inserts above left this connection closed, so execute() has to open
    // it by itself.
    ASSERT_FALSE(collection.connection.isOpen());
    query.addLine(QStringLiteral("delete from pic where collid=?"));
    query.bindInt(1, 3);
    query.execute();
    EXPECT_TRUE(collection.connection.isOpen());
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(collid) as v from pic")),
              QStringLiteral("4"));
}

TEST(DatabaseQuery, ClosedConnectionReopensAtTheNextStatementWhereverTheWorkingDirectoryIs) {
    CollectionFolder collection;
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from pws"));
    ASSERT_TRUE(collection.connection.isOpen());
    collection.connection.close();
    EXPECT_FALSE(collection.connection.isOpen());
    // Closing the connection also closes the results of its queries, but their text survives:
    // open() below runs it again without a new addLine().
    EXPECT_FALSE(query.isOpen());

    QTemporaryDir elsewhere;
    // A relative database path would now resolve into this other folder, so reopening works only
    // if the connection does not depend on the current directory.
    QDir::setCurrent(elsewhere.path());
    query.open();
    EXPECT_TRUE(collection.connection.isOpen());
    EXPECT_EQ(query.readText(QStringLiteral("user")), QStringLiteral("xitong"));
    EXPECT_FALSE(QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("Database.dat"))));
}

TEST(DatabaseQuery, EditedRowThatVanishedIsAnErrorNotASilentLoss) {
    CollectionFolder collection;
    collection.run(QStringLiteral("insert into collinfo (CPBH) values ('A1')"));
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from collinfo where id=1"));
    // The row disappears after it was loaded. edit() and the write still succeed because they work
    // on the loaded copy; post() is where the missing row has to be noticed.
    collection.run(QStringLiteral("delete from collinfo"));
    query.edit();
    query.writeText(QStringLiteral("CPBH"), QStringLiteral("B1"));
    EXPECT_TRUE(errorOf([&] { query.post(); }).contains(QStringLiteral("已不在数据库中")));
}

TEST(DatabaseQuery, BlobsAreHandedOutWithoutCopies) {
    CollectionFolder collection;
    // The pattern repeats every 256 bytes and contains zeros, at index 0 and again at 256, so
    // handling the data as a C string would cut it short.
    QByteArray picture(300000, '\0');
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>(i * 7);
    DatabaseQuery query(collection.connection);
    openSelect(query, QStringLiteral("select * from pic where id=0"));
    query.append();
    query.writeBytes(QStringLiteral("pic"), picture);
    query.writeInt(QStringLiteral("collid"), 5);
    query.post();
    // Equal addresses mean that both arrays share one buffer through Qt's implicit sharing.
    // constData() is required for this, because data() on a shared array would detach it and
    // change the address.
    EXPECT_EQ(query.readBytes(QStringLiteral("pic")).constData(), picture.constData());

    openSelect(query, QStringLiteral("select * from pic where collid=5"));
    const QByteArray first = query.readBytes(QStringLiteral("pic"));
    EXPECT_EQ(first, picture);
    // After a fresh load the buffer is no longer the caller's, so the contents are compared with
    // the original and the address only between two reads.
    EXPECT_EQ(query.readBytes(QStringLiteral("pic")).constData(), first.constData());
}

TEST(DatabaseQuery, QueryOutlivingItsConnectionFailsCleanly) {
    CollectionFolder collection;
    // A separate connection on the heap can be destroyed before the query. Two plain locals would
    // go in the opposite order, query first.
    auto connection = std::make_unique<DatabaseConnection>(collection.databasePath());
    DatabaseQuery query(*connection);
    openSelect(query, QStringLiteral("select * from pws"));
    connection.reset();
    EXPECT_FALSE(query.isOpen());
    // The wording is left open; what counts is that open() reports an error and does not use the
    // destroyed connection.
    EXPECT_FALSE(errorOf([&] { query.open(); }).isEmpty());
}

} // namespace
} // namespace koravel
