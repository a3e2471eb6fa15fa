/*
 * Reads and writes previews, first asking the database whether the preview table exists and
 * whether the database is marked. Reading uses the answer to hold back doubtful previews; writing
 * uses it to clean up once. Each function runs its statements one after another on a single query
 * object.
 */
#include "store/PicturePreviews.h"

#include "core/records/SchemaSteps.h"
#include "platform/DatabaseQuery.h"
#include "store/Statements.h"

namespace koravel {
namespace {

struct TableState {
    bool exists;
    bool marked;
};

TableState tableState(DatabaseQuery& query) {
    Statements::previewTableCheck(query);
    query.open();
    // A version above previewsMarked counts as marked too.
    return {query.readInt(QStringLiteral("n")) != 0,
            query.readInt(QStringLiteral("version")) >= SchemaSteps::previewsMarked};
}

} // namespace

QByteArray PicturePreviews::read(const QString& pictureId) const {
    DatabaseQuery query(connection_);
    const TableState table = tableState(query);
    if (!table.exists)
        return QByteArray();
    Statements::previewRead(query, pictureId);
    query.open();
    QByteArray preview = query.readBytes(QStringLiteral("preview"));
    // Exactly 64 KB still passes; only larger previews are held back.
    if (!table.marked && preview.size() > wholeOutputBlock)
        return QByteArray();
    return preview;
}

void PicturePreviews::write(const QString& pictureId, const QByteArray& preview) const {
    DatabaseQuery query(connection_);
    const bool marked = tableState(query).marked;
    Statements::previewTableCreate(query);
    query.execute();
    if (!marked) {
        // In this order, an interruption anywhere leaves a database that is whole: unmarked, or
        // marked with only trusted previews in it.
        Statements::previewsLargerThanDelete(query, wholeOutputBlock);
        query.execute();
        Statements::versionWrite(query, SchemaSteps::previewsMarked);
        query.execute();
    }
    // Comes last, because a new preview over 64 KB written before the deletion would be deleted
    // with the old ones.
    Statements::previewWrite(query, pictureId, preview);
    query.execute();
}

} // namespace koravel
