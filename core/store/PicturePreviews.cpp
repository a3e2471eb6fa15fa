#include "core/store/PicturePreviews.h"

#include "core/database/DatabaseQuery.h"
#include "core/store/CollectionDatabase.h"
#include "core/store/Statements.h"

namespace koravel {
namespace {

// The encoder's first output block: what stayed within it was written whole at any time.
constexpr qint64 firstOutputBlock = 64 * 1024;

struct TableState {
    bool exists;
    bool marked;
};

TableState tableState(DatabaseQuery& query) {
    Statements::previewTableCheck(query);
    query.open();
    return {query.readInt(QStringLiteral("n")) != 0,
            query.readInt(QStringLiteral("version")) >= CollectionDatabase::version};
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
    if (!table.marked && preview.size() > firstOutputBlock)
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
        Statements::previewsLargerThanDelete(query, firstOutputBlock);
        query.execute();
        Statements::versionWrite(query, CollectionDatabase::version);
        query.execute();
    }
    Statements::previewWrite(query, pictureId, preview);
    query.execute();
}

} // namespace koravel
