// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CollectionExportSource.h"

#include "core/backup/DatabaseFiles.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/exchange/ExchangeFields.h"
#include "core/picture/PictureFormat.h"
#include "core/picture/PictureSniffer.h"
#include "core/records/ExtendedRecords.h"
#include "core/xml/XmlDocument.h"

#include <QHash>

#include <memory>

#include <sqlite3.h>

namespace koravel {
namespace {

FieldValue valueOf(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(row, column);
    case SQLITE_NULL:
        return std::monostate{};
    default:
        return DatabaseFiles::text(row, column);
    }
}

struct Record {
    QList<FieldValue> fields;
    int pictures = 0;
};

QHash<int, Record> readRecords(sqlite3* db) {
    QStringList columns;
    for (const ExchangeField& field : ExchangeFields::all())
        columns << field.column;
    QHash<int, Record> records;
    DatabaseFiles::forEachRow(
        db, QStringLiteral("SELECT ID, %1 FROM collinfo").arg(columns.join(QLatin1Char(','))),
        [&](sqlite3_stmt* row) {
            Record& record = records[int(sqlite3_column_int64(row, 0))];
            for (int column = 1; column <= columns.size(); ++column)
                record.fields << valueOf(row, column);
        });
    DatabaseFiles::forEachRow(db, QStringLiteral("SELECT collid, count(*) FROM pic GROUP BY collid"),
                              [&](sqlite3_stmt* row) {
                                  const auto found = records.find(int(sqlite3_column_int64(row, 0)));
                                  if (found != records.end())
                                      found->pictures = int(sqlite3_column_int64(row, 1));
                              });
    return records;
}

QList<ExportPicture> readPictures(sqlite3* db, int itemId) {
    QList<ExportPicture> pictures;
    DatabaseFiles::forEachRow(db,
                              QStringLiteral("SELECT ID, FileName, pic FROM pic WHERE collid=? ORDER BY ID"),
                              [&](sqlite3_stmt* row) {
                                  ExportPicture picture;
                                  picture.id = sqlite3_column_int64(row, 0);
                                  picture.fileName = DatabaseFiles::text(row, 1);
                                  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 2));
                                  picture.data = PictureFormat::withoutStoredHeader(
                                      QByteArray(bytes, bytes != nullptr ? sqlite3_column_bytes(row, 2) : 0));
                                  picture.type = PictureSniffer::sniff(picture.data);
                                  pictures << picture;
                              },
                              {itemId});
    return pictures;
}

QStringList pathOf(const XmlNode& category) {
    QStringList path;
    for (XmlNode node = category; !node.isNull() && node.isElement(); node = node.parent())
        path.prepend(CatalogueElement::name(node));
    return path;
}

// The categories and items below `top` in tree order, without recursion: a hostile file may
// nest categories deeper than the stack allows.
void walk(const XmlNode& top, const QHash<int, Record>& records, ExportCollection& collection) {
    struct Frame {
        XmlNode category;
        int index;
        int next = 0;
    };
    collection.categories.push_back({pathOf(top), -1});
    std::vector<Frame> frames{{top, 0}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next >= frame.category.childCount()) {
            frames.pop_back();
            continue;
        }
        const XmlNode child = frame.category.child(frame.next++);
        if (!child.isElement())
            continue;
        if (CatalogueElement::kind(child) == ElementKind::Item) {
            ExportItem item;
            item.id = CatalogueElement::id(child);
            item.name = CatalogueElement::name(child);
            item.category = frame.index;
            const auto record = records.find(item.id);
            item.hasRecord = record != records.end();
            item.fields = item.hasRecord ? record->fields
                                         : QList<FieldValue>(ExchangeFields::all().size(), std::monostate{});
            item.pictureCount = item.hasRecord ? record->pictures : 0;
            collection.items.push_back(item);
            continue;
        }
        const int index = int(collection.categories.size());
        QStringList path = collection.categories[std::size_t(frame.index)].path;
        path << CatalogueElement::name(child);
        collection.categories.push_back({path, frame.index});
        frames.push_back({child, index});
    }
}

} // namespace

ExportCollection CollectionExportSource::read(const XmlNode& category, const QString& databasePath,
                                              const QString& name) {
    auto db = std::make_shared<SqliteDatabase>(DatabaseFiles::openForReading(databasePath));
    ExportCollection collection;
    collection.name = name;
    collection.date = QDate::currentDate();
    walk(category, readRecords(db->get()), collection);
    collection.pictures = [db](int itemId) { return readPictures(db->get(), itemId); };
    collection.records = [db](int itemId) { return ExtendedRecords::read(db->get(), itemId); };
    return collection;
}

} // namespace koravel
