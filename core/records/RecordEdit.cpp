// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RecordEdit.h"

#include "core/records/ExtendedRecords.h"
#include "core/records/ItemDocuments.h"
#include "core/records/RecordTables.h"
#include "core/records/StoragePlaces.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace koravel {
namespace {

// The stored ID a provisional or stored document ID stands for once the documents are written;
// 0 for a document no longer among the item's.
qint64 storedId(const std::map<qint64, qint64>& ids, qint64 id) {
    const auto found = ids.find(id);
    return found != ids.end() ? found->second : 0;
}

} // namespace

// Starts with the stored place, so an edit that leaves placeId alone asks for the place the item
// already has.
RecordEdit RecordEdit::of(sqlite3* db, int itemId) {
    RecordEdit edit;
    edit.record = ExtendedRecords::read(db, itemId);
    edit.placeId = edit.record.placeId;
    return edit;
}

qint64 RecordEdit::addDocument(const QString& fileName, const QByteArray& bytes) {
    // Provisional IDs count down from -1: the map is sorted, so its first key is the lowest, and
    // after -1 and -2 the next is -3. Being negative, they stay apart from the IDs SQLite assigns
    // to rows by itself.
    const qint64 id = addedBytes.empty() ? -1 : addedBytes.begin()->first - 1;
    addedBytes[id] = bytes;
    record.documents.push_back({id, QFileInfo(fileName).fileName(),
                                QMimeDatabase().mimeTypeForFileNameAndData(fileName, bytes).name(),
                                qint64(bytes.size())});
    return id;
}

QByteArray RecordEdit::documentBytes(sqlite3* db, qint64 documentId) const {
    const auto added = addedBytes.find(documentId);
    // A document added in this edit has no row yet, so its bytes come from memory.
    return added != addedBytes.end() ? added->second : ItemDocuments::bytes(db, documentId);
}

// The edit itself stays unchanged, provisional IDs included, so it can be written again after a
// rollback.
void RecordEdit::write(sqlite3* db, int itemId) const {
    std::map<qint64, qint64> ids;
    std::vector<qint64> order;
    for (const DocumentInfo& document : record.documents) {
        const auto added = addedBytes.find(document.id);
        const qint64 id = added != addedBytes.end()
                              ? ItemDocuments::add(db, itemId, document.file, added->second)
                              : document.id;
        // With documents 5 and -1, the latter stored as 8, ids maps 5 to 5 and -1 to 8, and order
        // is 5, 8.
        ids[document.id] = id;
        order.push_back(id);
    }
    // Runs after the adds, since it refuses IDs that are not stored, and before the links are
    // written, which may name only documents the item still has.
    ItemDocuments::replace(db, itemId, order);

    // The links are changed in copies, as record must keep its provisional IDs.
    std::vector<Provenance> provenance = record.provenance;
    for (Provenance& source : provenance)
        source.documentId = storedId(ids, source.documentId);
    std::vector<Valuation> valuations = record.valuations;
    for (Valuation& valuation : valuations)
        valuation.documentId = storedId(ids, valuation.documentId);

    ExtendedRecords::replaceMarks(db, itemId, record.marks);
    ExtendedRecords::replaceMeasurements(db, itemId, record.measurements);
    ExtendedRecords::replaceProvenance(db, itemId, provenance);
    ExtendedRecords::replaceValuations(db, itemId, valuations);
    ExtendedRecords::replaceConditions(db, itemId, record.conditions);
    StoragePlaces::moveItem(db, itemId, placeId, moveDate, moveReason);
}

} // namespace koravel
