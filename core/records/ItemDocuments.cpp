// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/ItemDocuments.h"

#include "core/Error.h"
#include "core/records/RecordStatement.h"
#include "core/records/RecordTables.h"
#include "core/records/RecordWriting.h"

#include <QLocale>
#include <QMimeDatabase>

#include <sqlite3.h>

#include <set>

namespace koravel {

// Keeps the files attached to an item as rows of the table document, where ID is what links refer
// to and seq is the user's order. New files go in through add, which puts them last; list gives
// the rows in order and bytes loads a single file by its ID. An order chosen by the user goes
// through replace, which takes only IDs already stored, so a new file must be added before it can
// be placed. The writing methods run several statements, and a failure midway is undone only by
// the caller's rollback.
qint64 ItemDocuments::add(sqlite3* db, int itemId, const QString& fileName, const QByteArray& bytes) {
    records::requireItem(db, itemId);
    if (fileName.trimmed().isEmpty())
        throw Error(QStringLiteral("%1：附件没有文件名").arg(records::writingFailed()));
    // A negative value makes sqlite3_limit report the connection's limit without changing it.
    const qint64 limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
    if (bytes.size() > limit)
        throw Error(QStringLiteral("%1：文件“%2”太大（%3），附件最大为 %4")
                        .arg(records::writingFailed(), fileName,
                             QLocale::system().formattedDataSize(bytes.size()),
                             QLocale::system().formattedDataSize(limit)));
    const QString type = QMimeDatabase().mimeTypeForFileNameAndData(fileName, bytes).name();
    // The subquery numbers the new row: after seq 0, 1 and 2 it gives 3, and for an item without
    // documents max is NULL, so coalesce gives 0.
    RecordStatement insert(
        db,
        QStringLiteral("INSERT INTO document (collid, seq, FileName, type, doc) VALUES "
                       "(?, (SELECT coalesce(max(seq) + 1, 0) FROM document WHERE collid=?), "
                       "?, ?, ?)"),
        records::writingFailed());
    insert.bind({qint64(itemId), qint64(itemId), fileName, type, bytes});
    insert.run();
    return sqlite3_last_insert_rowid(db);
}

std::vector<DocumentInfo> ItemDocuments::list(sqlite3* db, int itemId) {
    std::vector<DocumentInfo> documents;
    if (!RecordTables::present(db))
        return documents;
    RecordStatement rows(db,
                         QStringLiteral("SELECT ID, FileName, type, length(doc) FROM document WHERE collid=? "
                                        "ORDER BY seq, ID"),
                         records::readingFailed());
    rows.bind({qint64(itemId)});
    while (rows.next())
        documents.push_back({rows.integer(0), rows.text(1), rows.text(2), rows.integer(3)});
    return documents;
}

QByteArray ItemDocuments::bytes(sqlite3* db, qint64 documentId) {
    const Error missing(
        QStringLiteral("%1：没有编号为 %2 的附件").arg(records::readingFailed()).arg(documentId));
    if (!RecordTables::present(db))
        throw missing;
    RecordStatement row(db, QStringLiteral("SELECT doc FROM document WHERE ID=?"), records::readingFailed());
    row.bind({documentId});
    if (!row.next())
        throw missing;
    return row.bytes(0);
}

void ItemDocuments::replace(sqlite3* db, int itemId, const std::vector<qint64>& ids) {
    records::requireItem(db, itemId);
    std::set<qint64> stored;
    for (const DocumentInfo& document : list(db, itemId))
        stored.insert(document.id);
    // All IDs are checked before the first UPDATE, so a foreign ID is refused with the rows
    // untouched.
    for (const qint64 id : ids) {
        if (!stored.contains(id))
            throw Error(
                QStringLiteral("%1：编号 %2 的附件不属于这件藏品").arg(records::writingFailed()).arg(id));
    }
    // Every document is marked for removal, then those kept are numbered anew.
    records::run(db, QStringLiteral("UPDATE document SET seq=-1-seq WHERE collid=?"), {qint64(itemId)});
    // The UPDATE above turned seq 0, 1, 2 into -1, -2, -3; plain negation would have left 0
    // looking kept. With ids 7, 5 row 7 now gets 0 and row 5 gets 1, and what is still negative is
    // deleted.
    for (std::size_t seq = 0; seq < ids.size(); ++seq)
        records::run(db, QStringLiteral("UPDATE document SET seq=? WHERE ID=?"), {qint64(seq), ids[seq]});
    records::run(db, QStringLiteral("DELETE FROM document WHERE collid=? AND seq<0"), {qint64(itemId)});
    // Must follow the DELETE, as the subquery has to see only the documents kept.
    for (const char* table : {"provenance", "valuation"})
        records::run(db,
                     QStringLiteral("UPDATE %1 SET docid=NULL WHERE collid=? AND docid NOT IN "
                                    "(SELECT ID FROM document WHERE collid=?)")
                         .arg(QLatin1String(table)),
                     {qint64(itemId), qint64(itemId)});
}

} // namespace koravel
