// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/ExtendedRecord.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <map>

struct sqlite3;

namespace koravel {

// An item's extended record as the editor holds it between opening and confirming: the entries
// of every kind, the documents in the user's order, and the place where the item is to be kept.
//
// Documents the user adds are kept here with their bytes and a provisional negative ID, which
// provenance and valuations may link to; nothing reaches the database before write(). So
// cancelling the editor, of a new item or of an existing one, leaves the documents as they were
// without anything to undo.
struct RecordEdit {
    ExtendedRecord record;
    // The bytes of the documents added, by their provisional IDs.
    std::map<qint64, QByteArray> addedBytes;
    // Where the item is to be kept (0: nowhere), and the date and reason of the move that takes
    // it there when that is not where it is kept now.
    qint64 placeId = 0;
    QDate moveDate;
    QString moveReason;

    // The item's record as stored; empty for a database without the record tables.
    static RecordEdit of(sqlite3* db, int itemId);

    // Adds a document, as the last one, and gives its provisional ID.
    qint64 addDocument(const QString& fileName, const QByteArray& bytes);
    // The bytes of one of the documents, added or stored.
    QByteArray documentBytes(sqlite3* db, qint64 documentId) const;

    // Writes everything inside the caller's transaction, after the twelve fields, so that the
    // newest valuation and condition check have the last word on SZJG and CPPX: the documents
    // first (links to a removed one are cleared), then the entries of each kind, then the move.
    // Refuses, as ExtendedRecords does, an entry that cannot be stored.
    void write(sqlite3* db, int itemId) const;
};

} // namespace koravel
