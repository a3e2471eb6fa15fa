// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/SampleCollection.h"

#include "core/catalogue/CatalogueDocument.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/store/CollectionDatabase.h"

#include <QDir>
#include <QFile>

#include <random>

namespace koravel::test {

// Builds small sample collections on disk and gives tests the means to read, compare, change and
// damage them. A collection is made in two passes that share nothing but numbers: the database
// pass writes records and pictures, then the catalogue pass writes nodes whose ID attributes
// repeat the record numbers. The seed runs through both, in texts and in random bytes, so equal
// specs give equal contents and different seeds give different ones. The database helpers open a
// connection per call, while the file helpers work on whole files as bytes, which lets
// damageDatabase read, alter and rewrite a database without SQLite.
void makeCollection(const QString& folder, const SampleSpec& spec) {
    const QDir dir(folder);
    const QString database = dir.filePath(QStringLiteral("Database.dat"));
    CollectionDatabase::createIfMissing(database);
    // One generator feeds both the notes and the picture bytes, so the order of the draws is part
    // of the result. Changing picturesEach or pictureBytes also changes the notes of the later
    // records.
    std::mt19937 random(spec.seed);
    {
        DatabaseConnection connection(database);
        DatabaseQuery query(connection);
        // Orphans are the records past spec.items. With the defaults, 15 records are written, and
        // 13 to 15 get no node in the tree below.
        for (int record = 1; record <= spec.items + spec.orphans; ++record) {
            query.clear();
            // IDs start at 1, so this selects no row; the opened result is there to give append()
            // the columns of the table.
            query.addLine(QStringLiteral("select * from collinfo where id=0"));
            query.open();
            query.append();
            query.writeText(QStringLiteral("CPBH"), QStringLiteral("编号-%1-%2").arg(spec.seed).arg(record));
            query.writeInt(QStringLiteral("CPSL"), record);
            query.writeText(QStringLiteral("CPND"), QStringLiteral("清代"));
            query.writeDouble(QStringLiteral("GMJG"), 100.5 * record);
            query.writeText(QStringLiteral("BZ"), QStringLiteral("备注 %1").arg(random()));
            query.post();
            for (int picture = 0; picture < spec.picturesEach; ++picture) {
                QByteArray bytes(spec.pictureBytes, Qt::Uninitialized);
                for (char& byte : bytes)
                    byte = static_cast<char>(random());
                query.clear();
                query.addLine(QStringLiteral("select * from pic where id=0"));
                query.open();
                query.append();
                query.writeBytes(QStringLiteral("pic"), bytes);
                query.writeText(QStringLiteral("exc"), QStringLiteral("jpg"));
                // The record number stands in for the ID, which is not read back. This holds only
                // while the database numbers the new records from 1, so the database must have no
                // earlier ones.
                query.writeInt(QStringLiteral("collid"), record);
                query.writeText(QStringLiteral("FileName"),
                                QStringLiteral("图%1-%2.jpg").arg(record).arg(picture));
                query.post();
            }
        }
    }

    CatalogueDocument document;
    // No file has this name in the folder, so open() builds a new catalogue with a declaration and
    // an empty root.
    document.open(dir.filePath(QStringLiteral("no-such-tree.xml")));
    XmlNode root = document.topLevelElement();
    XmlNode porcelain = root.appendElement(CatalogueElement::categoryTag());
    porcelain.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("瓷器"));
    XmlNode bronze = root.appendElement(CatalogueElement::categoryTag());
    bronze.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("青铜"));
    for (int item = 1; item <= spec.items; ++item) {
        // Odd items go to bronze and even ones to porcelain: the default 12 items make six in
        // each.
        XmlNode node = (item % 2 == 0 ? porcelain : bronze).appendElement(CatalogueElement::itemTag());
        node.setAttribute(CatalogueElement::nameAttribute(),
                          QStringLiteral("藏品 %1-%2").arg(spec.seed).arg(item));
        node.setAttribute(CatalogueElement::idAttribute(), item);
    }
    document.save(dir.filePath(QStringLiteral("tree.xml")));
}

QList<QByteArray> tableRows(const QString& databasePath) {
    QList<QByteArray> rows;
    DatabaseConnection connection(databasePath);
    DatabaseQuery query(connection);
    // The first column of each list is also the sort key, so it has to tell the rows of its table
    // apart.
    const QList<QPair<QString, QStringList>> tables{
        {QStringLiteral("collinfo"),
         {QStringLiteral("ID"), QStringLiteral("CPBH"), QStringLiteral("CPSL"), QStringLiteral("CPND"),
          QStringLiteral("GMJG"), QStringLiteral("BZ")}},
        {QStringLiteral("pic"),
         {QStringLiteral("ID"), QStringLiteral("collid"), QStringLiteral("FileName"), QStringLiteral("exc"),
          QStringLiteral("pic")}},
        {QStringLiteral("picpreview"), {QStringLiteral("picid"), QStringLiteral("preview")}}};
    for (const auto& [table, columns] : tables) {
        query.clear();
        // Sorting makes the result independent of the order in which the rows are stored, so two
        // lists can be compared directly.
        query.addLine(QStringLiteral("select * from %1 order by %2").arg(table, columns.first()));
        query.open();
        for (; !query.isEndOfResult(); query.next()) {
            QByteArray row = table.toUtf8();
            for (const QString& column : columns) {
                // Blobs are picked by column name, and converting them to text could change their
                // bytes. The table pic has a column of the same name, but only the column counts
                // here.
                const bool blob = column == QLatin1String("pic") || column == QLatin1String("preview");
                row += '|' + (blob ? query.readBytes(column) : query.readText(column).toUtf8());
            }
            rows << row;
        }
    }
    return rows;
}

void runSql(const QString& databasePath, const QString& sql) {
    DatabaseConnection connection(databasePath);
    DatabaseQuery query(connection);
    query.addLine(sql);
    query.execute();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// A folder that does not exist gives an empty list too, so an empty result also covers a folder
// that was not made.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

void damageDatabase(const QString& databasePath) {
    QByteArray bytes = fileBytes(databasePath);
    // Past the first pages, which hold the schema, so that the file still opens as a database.
    const qsizetype from = 4 * 4096;
    // One byte in every 97 is changed, at 16384, 16481 and so on, stopping short of the last 4096
    // bytes. XOR with a value other than zero changes each byte it meets. A file of 20480 bytes or
    // less is left as it is.
    for (qsizetype index = from; index < bytes.size() - 4096; index += 97)
        bytes[index] = static_cast<char>(bytes[index] ^ 0x5A);
    writeFileBytes(databasePath, bytes);
}

} // namespace koravel::test
