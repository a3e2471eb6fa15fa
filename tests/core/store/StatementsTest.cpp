/*
 * Runs the statements of the catalogue against a real collection database, in the sequences the
 * editor, the viewer and the password dialogs use. A Statements function puts its SQL into a
 * DatabaseQuery; the caller then opens the query to read or change rows, or executes it to delete
 * them. Changes go through open, then append or edit, then the write calls, and reach the table
 * with post. Results are checked through a second query or with plain SQL, so that a statement is
 * not judged by its own view of the data.
 */
#include "core/store/Statements.h"

#include "core/database/DatabaseQuery.h"
#include "core/Error.h"
#include "tests/core/store/CollectionFolder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::CollectionFolder;

// The order matters: the item test reads these columns in turn and compares the texts by position
// with its list of expected values.
const QStringList itemColumns = {
    QStringLiteral("CPBH"), QStringLiteral("CPSL"), QStringLiteral("CPND"), QStringLiteral("CPCZ"),
    QStringLiteral("CPCC"), QStringLiteral("CPZL"), QStringLiteral("GMSJ"), QStringLiteral("GMJG"),
    QStringLiteral("CPPX"), QStringLiteral("SZJG"), QStringLiteral("GMDD"), QStringLiteral("BZ"),
};

// Adds a picture row as the editor does: picture add, append, write pic, exc, collid and FileName,
// post.
void addPicture(DatabaseConnection& connection, int itemId, const QString& fileName,
                const QByteArray& bytes) {
    DatabaseQuery query(connection);
    Statements::pictureAdd(query);
    query.open();
    // The statement opens on no rows even when the table already holds some, as it does from the
    // second call on; the open result serves as a place to append to.
    EXPECT_EQ(query.recordCount(), 0);
    query.append();
    query.writeBytes(QStringLiteral("pic"), bytes);
    query.writeText(QStringLiteral("exc"), QStringLiteral("jpg"));
    query.writeInt(QStringLiteral("collid"), itemId);
    query.writeText(QStringLiteral("FileName"), fileName);
    query.post();
}

// The picture strip's reading of a picture list: FileName and ID as text, row by row.
QStringList listPictures(DatabaseQuery& query) {
    query.open();
    QStringList entries;
    if (query.recordCount() == 0)
        return entries;
    // An entry reads like "a.jpg#12" for a picture with ID 12. The item test cuts the ID off again
    // at the '#', so its file names must not contain one.
    for (; !query.isEndOfResult(); query.next())
        entries << query.readText(QStringLiteral("FileName")) + QLatin1Char('#') +
                       query.readText(QStringLiteral("ID"));
    return entries;
}

// An item's life in the editor and the viewer, on one new collection database: every statement
// of the catalogue runs on it.
TEST(Statements, ItemAndPictureStatementsWorkOnANewCollection) {
    CollectionFolder collection;
    DatabaseQuery editor(collection.connection);

    // No item has number 0, so this opens an empty result, the state of an editor that has no item
    // yet. The same query object then creates the placeholder row and returns its number.
    Statements::itemRead(editor, 0);
    editor.open();
    ASSERT_EQ(editor.recordCount(), 0);
    const int itemId = Statements::itemPlaceholder(editor);
    EXPECT_GT(itemId, 0);
    EXPECT_EQ(
        collection.value(QStringLiteral("select count(*) as v from collinfo where BZ=' ' and CPBH is null")),
        QStringLiteral("1"));
    Statements::pictureList(editor, itemId);
    EXPECT_TRUE(listPictures(editor).isEmpty());

    // The space after \xD8 ends the hex escape; without it the "f" of "first" would be read as
    // another hex digit. The first two names differ only in case and must stay two pictures.
    addPicture(collection.connection, itemId, QStringLiteral("a.jpg"), QByteArray("\xFF\xD8 first"));
    addPicture(collection.connection, itemId, QStringLiteral("A.JPG"), QByteArray("\xFF\xD8 second"));
    // This picture belongs to another item number. It must be missing from the lists below and
    // must survive when the item's pictures are deleted.
    addPicture(collection.connection, itemId + 1, QStringLiteral("other.jpg"), QByteArray("\xFF\xD8 other"));

    DatabaseQuery writer(collection.connection);
    Statements::itemWrite(writer, itemId);
    writer.open();
    // edit() changes the row the result stands on, so the query has to be open on the placeholder
    // row first, and nothing is stored until post().
    writer.edit();
    writer.writeText(QStringLiteral("CPBH"), QStringLiteral("QH-001"));
    writer.writeInt(QStringLiteral("CPSL"), 2);
    writer.writeText(QStringLiteral("CPND"), QStringLiteral("清朝"));
    writer.writeText(QStringLiteral("CPCZ"), QStringLiteral("瓷器"));
    writer.writeText(QStringLiteral("CPCC"), QStringLiteral("高 30 厘米"));
    writer.writeDouble(QStringLiteral("CPZL"), 1.5);
    writer.writeDateTime(QStringLiteral("GMSJ"), QDateTime(QDate(2020, 2, 29), QTime(0, 0)));
    writer.writeDouble(QStringLiteral("GMJG"), 12000.5);
    writer.writeText(QStringLiteral("CPPX"), QStringLiteral("上品"));
    writer.writeDouble(QStringLiteral("SZJG"), 30000);
    writer.writeText(QStringLiteral("GMDD"), QStringLiteral("北京"));
    writer.writeText(QStringLiteral("BZ"), QStringLiteral("第一行\n第二行"));
    writer.post();

    DatabaseQuery viewer(collection.connection);
    Statements::itemRead(viewer, itemId);
    viewer.open();
    QStringList shown;
    for (const QString& column : itemColumns)
        shown << viewer.readText(column);
    // Numbers come back as their shortest text: 30000 written as a double reads "30000", and 1.5
    // stays "1.5". A date written with midnight reads back with its time part.
    EXPECT_EQ(shown, QStringList({QStringLiteral("QH-001"), QStringLiteral("2"), QStringLiteral("清朝"),
                                  QStringLiteral("瓷器"), QStringLiteral("高 30 厘米"), QStringLiteral("1.5"),
                                  QStringLiteral("2020-02-29 00:00:00"), QStringLiteral("12000.5"),
                                  QStringLiteral("上品"), QStringLiteral("30000"), QStringLiteral("北京"),
                                  QStringLiteral("第一行\n第二行")}));
    EXPECT_EQ(viewer.readDateTime(QStringLiteral("GMSJ")).date(), QDate(2020, 2, 29));

    Statements::pictureList(viewer, itemId);
    const QStringList pictures = listPictures(viewer);
    ASSERT_EQ(pictures.size(), 2);
    Statements::pictureNameList(viewer, itemId);
    // Both list statements must give the same rows in the same order, with FileName and ID among
    // their columns, since listPictures reads those two from either.
    EXPECT_EQ(listPictures(viewer), pictures);

    // Field 1 onward of "A.JPG#2" is "2". The ID stays text because pictureRead and pictureDelete
    // take it in that form.
    const QString secondId = pictures[1].section(QLatin1Char('#'), 1);
    Statements::pictureRead(viewer, secondId);
    viewer.open();
    EXPECT_EQ(viewer.readText(QStringLiteral("exc")), QStringLiteral("jpg"));
    EXPECT_EQ(viewer.readBytes(QStringLiteral("pic")), QByteArray("\xFF\xD8 second"));

    Statements::pictureDelete(editor, secondId);
    editor.execute();
    Statements::pictureNameList(viewer, itemId);
    EXPECT_EQ(listPictures(viewer), QStringList{pictures[0]});

    Statements::itemDelete(editor, itemId);
    editor.execute();
    Statements::itemPicturesDelete(editor, itemId);
    editor.execute();
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from collinfo")), QStringLiteral("0"));
    // group_concat joins the names of all remaining rows, so this one comparison shows both that
    // the item's picture is gone and that the other item's is still there.
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(FileName) as v from pic")),
              QStringLiteral("other.jpg"));
}

TEST(Statements, PictureAddWithoutPostStoresNothing) {
    CollectionFolder collection;
    {
        // The inner scope destroys the query with its appended row still unposted, before the
        // count below is taken.
        DatabaseQuery query(collection.connection);
        Statements::pictureAdd(query);
        query.open();
        query.append();
    }
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from pic")), QStringLiteral("0"));
}

TEST(Statements, PictureIdThatIsNotANumberIsRefused) {
    CollectionFolder collection;
    collection.run(QStringLiteral("insert into pic (collid) values (1)"));
    DatabaseQuery query(collection.connection);
    for (const QString& id : {QStringLiteral("1 or 1=1"), QString(), QStringLiteral("1;drop table pic")}) {
        // The refusal comes while the statement is being set up, before anything is opened or
        // executed. The first text would match every row if it were pasted into the SQL, so the
        // row stored above must still be there at the end.
        EXPECT_THROW(Statements::pictureDelete(query, id), Error);
        EXPECT_THROW(Statements::pictureRead(query, id), Error);
    }
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from pic")), QStringLiteral("1"));
}

// The two dialogs each own a connection and one query with the fixed password statement; the
// login dialog's result stays open while the password dialog writes.
TEST(Statements, PasswordReadAndWriteOnTheDialogsOwnConnections) {
    CollectionFolder collection;
    DatabaseConnection loginConnection(collection.databasePath());
    DatabaseQuery login(loginConnection);
    Statements::passwordRead(login);
    login.open();
    EXPECT_EQ(login.readText(QStringLiteral("pass")), QString());

    DatabaseConnection changeConnection(collection.databasePath());
    DatabaseQuery change(changeConnection);
    Statements::passwordWrite(change);
    for (const QString& code : {QStringLiteral("first"), QStringLiteral("second")}) {
        // The statement is set once and opened again for each round, so the second round edits the
        // row that the first one posted.
        change.open();
        change.edit();
        change.writeText(QStringLiteral("pass"), code);
        change.post();
    }
    // Joining all rows shows that the table still has its single row: the writes changed it and
    // added none.
    EXPECT_EQ(collection.value(QStringLiteral("select group_concat(user||'='||pass) as v from pws")),
              QStringLiteral("xitong=second"));

    // A new query on the login connection must see what the other connection posted, although the
    // earlier login result was never closed.
    DatabaseQuery nextRun(loginConnection);
    Statements::passwordRead(nextRun);
    nextRun.open();
    EXPECT_EQ(nextRun.readText(QStringLiteral("pass")), QStringLiteral("second"));
}

} // namespace
} // namespace koravel
