// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RecordCopy.h"

#include "core/records/ExtendedRecords.h"
#include "core/records/RecordTables.h"
#include "core/records/RecordWriting.h"

#include <sqlite3.h>

namespace koravel {
namespace {

using IdMap = std::map<qint64, qint64>;

// The copy's ID for a link of the original; 0 (no link) for one to something the original no
// longer has.
qint64 mapped(const IdMap& copies, qint64 id) {
    const auto found = copies.find(id);
    return found == copies.end() ? 0 : found->second;
}

// Copies each row inside the database, so the bytes do not pass through the program, and keeps
// seq, so the copy's documents have the same order. The map given back leads from each original ID
// to the new one.
IdMap copyDocuments(sqlite3* db, int copy, const std::vector<DocumentInfo>& documents) {
    IdMap copies;
    for (const DocumentInfo& document : documents) {
        records::run(db,
                     QStringLiteral("INSERT INTO document (collid, seq, FileName, type, doc) "
                                    "SELECT ?, seq, FileName, type, doc FROM document WHERE ID=?"),
                     {qint64(copy), document.id});
        // Read before the next insert on this connection, which would replace the value.
        copies[document.id] = sqlite3_last_insert_rowid(db);
    }
    return copies;
}

// The place and the moves as they are, not as a move made now would write them.
void copyLocation(sqlite3* db, int original, int copy) {
    // An original without a place has no row to select, so the copy gets none either.
    records::run(
        db,
        QStringLiteral(
            "INSERT INTO itemplace (collid, placeid) SELECT ?, placeid FROM itemplace WHERE collid=?"),
        {qint64(copy), qint64(original)});
    records::run(
        db,
        QStringLiteral("INSERT INTO placemove (collid, seq, date, origin, destination, reason) "
                       "SELECT ?, seq, date, origin, destination, reason FROM placemove WHERE collid=?"),
        {qint64(copy), qint64(original)});
}

} // namespace

void RecordCopy::copy(sqlite3* db, int original, int copy, const std::map<qint64, qint64>& pictures) {
    if (!RecordTables::present(db))
        return;
    // Checked before the first insert, so that no documents are stored for a copy without its
    // record.
    records::requireItem(db, copy);
    ExtendedRecord record = ExtendedRecords::read(db, original);
    // The documents are copied before the entries that link to them, because replaceProvenance and
    // replaceValuations refuse a document that is not the item's. If document 4 is copied as 9, a
    // link to 4 becomes 9 below.
    const IdMap documents = copyDocuments(db, copy, record.documents);
    // The pictures of the copy must already be stored by the caller, as the links are checked
    // against the item's pictures when the marks are written.
    for (Mark& mark : record.marks)
        mark.pictureId = mapped(pictures, mark.pictureId);
    for (Provenance& entry : record.provenance)
        entry.documentId = mapped(documents, entry.documentId);
    for (Valuation& valuation : record.valuations)
        valuation.documentId = mapped(documents, valuation.documentId);
    for (ConditionCheck& check : record.conditions) {
        for (qint64& picture : check.pictureIds)
            picture = mapped(pictures, picture);
    }
    ExtendedRecords::replaceMarks(db, copy, record.marks);
    ExtendedRecords::replaceMeasurements(db, copy, record.measurements);
    ExtendedRecords::replaceProvenance(db, copy, record.provenance);
    ExtendedRecords::replaceValuations(db, copy, record.valuations);
    ExtendedRecords::replaceConditions(db, copy, record.conditions);
    copyLocation(db, original, copy);
}

} // namespace koravel
