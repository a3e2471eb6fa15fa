// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/CollectionVerifier.h"
#include "core/backup/DatabaseFiles.h"
#include "core/collection/CollectionOpening.h"
#include "core/database/DatabaseFileCreator.h"
#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/RecordEdit.h"
#include "core/store/CollectionSchema.h"
#include "tests/support/core/OlderDatabase.h"
#include "tests/support/core/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Every row of a select, its columns as SQL literals, as a program that knows only the first
// tables reads them.
QStringList rows(sqlite3* db, const QString& sql) {
    QStringList rows;
    DatabaseFiles::forEachRow(db, sql, [&](sqlite3_stmt* row) { rows << DatabaseFiles::text(row, 0); });
    return rows;
}

QStringList literalRows(sqlite3* db, const QString& table) {
    const QStringList columns =
        rows(db, QStringLiteral("SELECT 'quote(' || name || ')' FROM pragma_table_info('%1')").arg(table));
    return rows(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                        .arg(columns.join(QStringLiteral("||'|'||")), table));
}

// An older collection is backed up and brought up to date at its opening; the records then
// written leave collinfo, pic and pws as a program of the first version reads and writes them:
// the same columns in the same order, its own rows as they were but for the market value and
// the condition that the newest valuation and check give.
TEST(OlderCollection, IsBackedUpUpgradedAndStaysReadableByAProgramThatKnowsOnlyTheTwelveColumns) {
    test::TempFolder folder;
    const QString database = folder.file(QStringLiteral("Database.dat"));
    DatabaseFileCreator::createIfMissing(database,
                                         test::schemaBeforeTheRecords(CollectionSchema::previewsMarked));
    folder.write(QStringLiteral("tree.xml"),
                 QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><CollFload Name=\"藏品目录\">"
                            "<Coll Name=\"碗\" ID=\"1\"/></CollFload>"));
    const QString twelve = QStringLiteral("CPBH,CPSL,CPND,CPCZ,CPCC,CPZL,GMSJ,GMJG,CPPX,SZJG,GMDD,BZ");
    QStringList before;
    {
        const SqliteDatabase db = sqlite::openExisting(database);
        DatabaseFiles::forEachRow(
            db.get(),
            QStringLiteral("INSERT INTO collinfo (%1) VALUES ('A-1',1,'明朝','瓷','高 7 cm',0.4,"
                           "'2020-01-02 00:00:00',800,'中品',100,'北京','旧藏') RETURNING ID")
                .arg(twelve),
            [](sqlite3_stmt*) {});
        DatabaseFiles::forEachRow(
            db.get(),
            QStringLiteral(
                "INSERT INTO pic (collid, FileName, exc, pic) VALUES (1,'a.jpg','jpg',x'FFD8') RETURNING ID"),
            [](sqlite3_stmt*) {});
        before = literalRows(db.get(), QStringLiteral("collinfo")) +
                 literalRows(db.get(), QStringLiteral("pic")) + literalRows(db.get(), QStringLiteral("pws"));
    }

    const QString backups = folder.file(QStringLiteral("备份"));
    const std::optional<CollectionOpening::Upgrade> upgrade =
        CollectionOpening::upgrade(folder.path(), backups);
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(upgrade->from, CollectionSchema::previewsMarked);
    EXPECT_EQ(upgrade->to, CollectionSchema::latest);
    ASSERT_FALSE(upgrade->backup.isEmpty());
    EXPECT_TRUE(CollectionVerifier::archive(upgrade->backup).ok());

    const SqliteDatabase db = sqlite::openExisting(database);
    {
        Transaction transaction(db.get(), QStringLiteral("test"));
        RecordEdit edit = RecordEdit::of(db.get(), 1);
        edit.record.marks.push_back({QStringLiteral("大明宣德年制"), QStringLiteral("年款"), {}, {}, {}, 0});
        edit.record.valuations.push_back({QDate(2024, 1, 2), {}, {}, 1000.0, 2000.0, {}, {}, 0});
        edit.record.conditions.push_back({QDate(2024, 1, 2), {}, QStringLiteral("残缺"), {}, {}, {}});
        edit.addDocument(QStringLiteral("证书.pdf"), QByteArray("%PDF-1.4"));
        edit.write(db.get(), 1);
        transaction.commit();
    }
    QStringList after = literalRows(db.get(), QStringLiteral("collinfo")) +
                        literalRows(db.get(), QStringLiteral("pic")) +
                        literalRows(db.get(), QStringLiteral("pws"));
    QStringList expected = before;
    expected[0].replace(QStringLiteral("'中品'|100.0"), QStringLiteral("'残缺'|2000.0"));
    EXPECT_EQ(after, expected);
    EXPECT_EQ(
        rows(db.get(), QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('collinfo')")),
        QStringList{QStringLiteral("ID,") + twelve});

    // The first program's own statements still work: a new record, a change, a deletion.
    for (const QString& statement :
         {QStringLiteral("INSERT INTO collinfo (%1) VALUES ('B',1,'','','',0,'',0,'',0,'','') RETURNING ID")
              .arg(twelve),
          QStringLiteral("UPDATE collinfo SET SZJG=5 WHERE ID=1 RETURNING ID"),
          QStringLiteral("DELETE FROM collinfo WHERE ID=1 RETURNING ID")}) {
        EXPECT_EQ(rows(db.get(), statement).size(), 1) << statement.toStdString();
    }
}

} // namespace
} // namespace koravel
