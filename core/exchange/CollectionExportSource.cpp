// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CollectionExportSource.h"

#include "core/backup/DatabaseFiles.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/exchange/ExchangeFields.h"
#include "core/picture/PictureFormat.h"
#include "core/picture/PictureSniffer.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/ItemDocuments.h"
#include "core/xml/XmlDocument.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <sqlite3.h>

namespace koravel {
namespace {

// Builds an export model by matching the catalogue tree, which gives categories and items, with
// the database, which gives field values and picture counts, through the item ID. Both public
// entry points go through opened(), which loads the records into a hash and then runs a fill step:
// read() walks a whole subtree, readItems() places a given list of items. An item refers to its
// category by index into the model's category list, so categories are only appended, parents
// first. Pictures, extended records and document bytes are fetched later through closures that
// share the open connection.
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

// The fields stand in the order of ExchangeFields::all(), since readers of the model pair value
// and field by index alone.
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
            // Column 0 is the ID, so the field at index i sits in column i + 1; the loop therefore
            // runs from 1 up to and including columns.size().
            Record& record = records[int(sqlite3_column_int64(row, 0))];
            for (int column = 1; column <= columns.size(); ++column)
                record.fields << valueOf(row, column);
        });
    DatabaseFiles::forEachRow(db, QStringLiteral("SELECT collid, count(*) FROM pic GROUP BY collid"),
                              [&](sqlite3_stmt* row) {
                                  const auto found = records.find(int(sqlite3_column_int64(row, 0)));
                                  // Pictures whose collid has no row in collinfo are passed over:
                                  // using operator[] here would create a record without fields.
                                  // Records without pictures get no row from this query and keep
                                  // the count 0.
                                  if (found != records.end())
                                      found->pictures = int(sqlite3_column_int64(row, 1));
                              });
    return records;
}

// readPictures() needs the answer before it prepares its query, because SQLite refuses a statement
// that names a table the database lacks.
bool hasTurnTable(sqlite3* db) {
    bool found = false;
    DatabaseFiles::forEachRow(
        db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='picturn'"),
        [&](sqlite3_stmt*) { found = true; });
    return found;
}

// Both forms of the query give the same five columns, so one row reader serves both; NULL stands
// in for the turn where there is no table. The LEFT JOIN keeps pictures that have no turn stored.
QList<ExportPicture> readPictures(sqlite3* db, bool turns, int itemId) {
    QList<ExportPicture> pictures;
    // A database from before the viewer's turns has no table of them.
    const QString select =
        turns ? QStringLiteral("SELECT p.ID, p.FileName, p.pic, t.orientation, t.quarters FROM pic p "
                               "LEFT JOIN picturn t ON t.picid = p.ID WHERE p.collid=? ORDER BY p.ID")
              : QStringLiteral("SELECT ID, FileName, pic, NULL, NULL FROM pic WHERE collid=? ORDER BY ID");
    DatabaseFiles::forEachRow(
        db, select,
        [&](sqlite3_stmt* row) {
            ExportPicture picture;
            picture.id = sqlite3_column_int64(row, 0);
            picture.fileName = DatabaseFiles::text(row, 1);
            // SQLite gives a null pointer for a NULL or zero-length blob, which becomes an empty
            // array here. The pointer holds only until the statement moves on, so the QByteArray
            // takes a copy of the bytes.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 2));
            picture.data = PictureFormat::withoutStoredHeader(
                QByteArray(bytes, bytes != nullptr ? sqlite3_column_bytes(row, 2) : 0));
            // The type is found from the bytes left after withoutStoredHeader(), so the header has
            // to come off first.
            picture.type = PictureSniffer::sniff(picture.data);
            // A NULL orientation means no turn is stored, and the picture keeps the model's
            // default.
            if (sqlite3_column_type(row, 3) != SQLITE_NULL)
                picture.turn =
                    PictureTurn{sqlite3_column_int(row, 3), sqlite3_column_int(row, 4)}.turnedBy(0);
            pictures << picture;
        },
        {itemId});
    return pictures;
}

// Climbs from the category to the outermost element, prepending each name, so the path starts at
// the root even when the export starts further down.
QStringList pathOf(const XmlNode& category) {
    QStringList path;
    for (XmlNode node = category; !node.isNull() && node.isElement(); node = node.parent())
        path.prepend(CatalogueElement::name(node));
    return path;
}

ExportItem itemOf(const XmlNode& element, int category, const QHash<int, Record>& records) {
    ExportItem item;
    item.id = CatalogueElement::id(element);
    item.name = CatalogueElement::name(element);
    item.category = category;
    const auto record = records.find(item.id);
    // An item without a database row is still exported: it gets one empty value per exchange
    // field, which keeps indexing by field valid, and a picture count of 0.
    item.hasRecord = record != records.end();
    item.fields =
        item.hasRecord ? record->fields : QList<FieldValue>(ExchangeFields::all().size(), std::monostate{});
    item.pictureCount = item.hasRecord ? record->pictures : 0;
    return item;
}

// The categories and items below `top` in tree order, without recursion: a hostile file may
// nest categories deeper than the stack allows.
void walk(const XmlNode& top, const QHash<int, Record>& records, ExportCollection& collection) {
    // A category whose children are being visited: its place in collection.categories and the next
    // child to look at, which is where the walk resumes after a subcategory is done.
    struct Frame {
        XmlNode category;
        int index;
        int next = 0;
    };
    // The top category takes index 0 and has the parent index -1; its first frame below relies on
    // that 0.
    collection.categories.push_back({pathOf(top), -1});
    std::vector<Frame> frames{{top, 0}};
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next >= frame.category.childCount()) {
            frames.pop_back();
            continue;
        }
        // The position moves on before the child is handled, so when this frame is on top again it
        // continues with the following sibling.
        const XmlNode child = frame.category.child(frame.next++);
        if (!child.isElement())
            continue;
        if (CatalogueElement::kind(child) == ElementKind::Item) {
            collection.items.push_back(itemOf(child, frame.index, records));
            continue;
        }
        // The index is the size before the append, so it is the place the new category will take.
        // The path is a copy, because appending may move the vector's elements.
        const int index = int(collection.categories.size());
        QStringList path = collection.categories[std::size_t(frame.index)].path;
        path << CatalogueElement::name(child);
        collection.categories.push_back({path, frame.index});
        // This may reallocate the frames and leave the reference `frame` dangling, so it is the
        // last step of the round; the next round fetches the top frame afresh.
        frames.push_back({child, index});
    }
}

// The index of the category element in the collection, added with the categories between it and
// `top` when it is not there yet; nullopt for an element outside `top`'s subtree.
std::optional<int> categoryIndex(const XmlNode& top, const XmlNode& element, std::vector<XmlNode>& elements,
                                 ExportCollection& collection) {
    // Collected from the element upwards and read backwards below, so that parents are added
    // before their children. For `top` itself the chain stays empty and the result is index 0.
    std::vector<XmlNode> chain;
    for (XmlNode node = element; node != top; node = node.parent()) {
        if (node.isNull() || !node.isElement())
            return std::nullopt;
        chain.push_back(node);
    }
    int index = 0;
    for (auto node = chain.rbegin(); node != chain.rend(); ++node) {
        // Items of one category come together in tree order: the search from the end finds it at once.
        const auto found = std::find(elements.rbegin(), elements.rend(), *node);
        if (found != elements.rend()) {
            // Turns the reverse position into a forward index: with three elements and a match on
            // the last, the distance to rend() is 3 and the index 2.
            index = int(elements.rend() - found) - 1;
            continue;
        }
        QStringList path = collection.categories[std::size_t(index)].path;
        path << CatalogueElement::name(*node);
        collection.categories.push_back({path, index});
        // `elements` and collection.categories grow in step, so one index serves both; an append
        // to one without the other would file later items under the wrong category.
        elements.push_back(*node);
        index = int(elements.size()) - 1;
    }
    return index;
}

// The connection is held by a shared pointer copied into each of the three closures, so it stays
// open as long as any of them lives, even after this function returns. `fill` runs before the
// return, which is why its callers may capture their arguments by reference.
ExportCollection opened(const QString& databasePath, const QString& name,
                        const std::function<void(const QHash<int, Record>&, ExportCollection&)>& fill) {
    auto db = std::make_shared<SqliteDatabase>(DatabaseFiles::openForReading(databasePath));
    ExportCollection collection;
    collection.name = name;
    collection.date = QDate::currentDate();
    fill(readRecords(db->get()), collection);
    // The table is looked for once, when the closure is made, and not again for each item.
    collection.pictures = [db, turns = hasTurnTable(db->get())](int itemId) {
        return readPictures(db->get(), turns, itemId);
    };
    collection.records = [db](int itemId) { return ExtendedRecords::read(db->get(), itemId); };
    collection.documentBytes = [db](qint64 documentId) {
        return ItemDocuments::bytes(db->get(), documentId);
    };
    return collection;
}

} // namespace

ExportCollection CollectionExportSource::read(const XmlNode& category, const QString& databasePath,
                                              const QString& name) {
    return opened(databasePath, name, [&](const QHash<int, Record>& records, ExportCollection& collection) {
        walk(category, records, collection);
    });
}

ExportCollection CollectionExportSource::readItems(const XmlNode& top, const std::vector<XmlNode>& items,
                                                   const QString& databasePath, const QString& name) {
    return opened(databasePath, name, [&](const QHash<int, Record>& records, ExportCollection& collection) {
        collection.categories.push_back({pathOf(top), -1});
        // Seeded with `top` to match the category just added at index 0; categoryIndex() counts on
        // both lists starting alike.
        std::vector<XmlNode> elements{top};
        for (const XmlNode& item : items) {
            if (const std::optional<int> category = categoryIndex(top, item.parent(), elements, collection))
                collection.items.push_back(itemOf(item, *category, records));
        }
    });
}

} // namespace koravel
