// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/ExtendedRecord.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct sqlite3;

namespace koravel {

// The documents of an item (certificates, invoices, catalogue pages, reports): any file, stored
// in the table document as its bytes, as pictures are in pic, so that backups and exports of
// Database.dat hold them. Changes run inside the caller's transaction (ExtendedRecords).
class ItemDocuments {
public:
    // Stores the bytes of the file `fileName` (its name without the folder) as the item's last
    // document and gives its ID. Its type is told from the name and the bytes. Refuses an empty
    // name and more bytes than the database holds in one value.
    static qint64 add(sqlite3* db, int itemId, const QString& fileName, const QByteArray& bytes);

    // The item's documents, in the user's order, without their bytes.
    static std::vector<DocumentInfo> list(sqlite3* db, int itemId);

    // The bytes of a document; Error when there is none of that ID.
    static QByteArray bytes(sqlite3* db, qint64 documentId);

    // Keeps the item's documents `ids`, in that order, and removes the others; the links of
    // provenance and valuations to a removed one are cleared. Refuses an ID that is not one of
    // the item's documents.
    static void replace(sqlite3* db, int itemId, const std::vector<qint64>& ids);
};

} // namespace koravel
