// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/CollectionStore.h"

#include "core/Error.h"
#include "core/database/DatabaseQuery.h"
#include "core/database/Transaction.h"
#include "core/picture/PictureDecoder.h"
#include "core/picture/PictureFormat.h"
#include "core/records/RecordCopy.h"
#include "core/store/ItemFields.h"
#include "core/store/PendingPictures.h"
#include "core/store/PictureScanIndexes.h"

#include <QDateTime>

#include <map>

namespace koravel {
namespace {

// Replaces whatever statement the query held, so that one DatabaseQuery can serve several
// statements in a row. Parameters are bound after this, and rows still needed from the old
// statement must be read before it.
void setStatement(DatabaseQuery& query, const QString& text) {
    query.clear();
    query.addLine(text);
}

// `number` always goes to the first parameter, so the callers bind any others from 2 upwards.
void setStatement(DatabaseQuery& query, const QString& text, qint64 number) {
    setStatement(query, text);
    query.bindInt(1, number);
}

void execute(DatabaseQuery& query, const QString& text, qint64 number) {
    setStatement(query, text, number);
    query.execute();
}

// Shared by passwordCode and setPasswordCode, so that the row written is the row read.
QString passwordRow() {
    return QStringLiteral("select * from pws where user='xitong'");
}

void storePreview(DatabaseQuery& query, qint64 pictureId, const QByteArray& preview) {
    setStatement(query, QStringLiteral("insert or replace into picpreview (picid, preview) values (?, ?)"),
                 pictureId);
    query.bindBytes(2, preview);
    query.execute();
}

// The row is written whole: a caller that changes only the quarter turns must pass the orientation
// along with them, or it is overwritten.
void storeTurn(DatabaseQuery& query, qint64 pictureId, PictureTurn turn) {
    setStatement(
        query,
        QStringLiteral("insert or replace into picturn (picid, orientation, quarters) values (?, ?, ?)"),
        pictureId);
    query.bindInt(2, turn.orientation);
    query.bindInt(3, turn.quarters);
    query.execute();
}

// `field.member` is a variant of pointers to members of ItemRecord, and the type of the member
// pointed to picks the reading call: a QString member is read by readText, an int by readInt.
void readField(const DatabaseQuery& query, const ItemField& field, ItemRecord& record) {
    const QString column = field.column;
    std::visit(
        [&](auto member) {
            using Value = std::remove_reference_t<decltype(record.*member)>;
            // These branches are chosen at compile time. The last one takes every type not named
            // before it for a date, so a new type of member needs a branch of its own above it.
            if constexpr (std::is_same_v<Value, QString>)
                record.*member = query.readText(column);
            else if constexpr (std::is_same_v<Value, int>)
                record.*member = query.readInt(column);
            else if constexpr (std::is_same_v<Value, double>)
                record.*member = query.readDouble(column);
            else
                record.*member = query.readDateTime(column).date();
        },
        field.member);
}

// Writes one field into the row being edited, so the query must be between edit() and post(). With
// `shown` null every field is written, otherwise only those the user changed.
void writeField(DatabaseQuery& query, const ItemField& field, const ItemRecord& entered,
                const ItemRecord* shown) {
    const QString column = field.column;
    std::visit(
        [&](auto member) {
            // Compared with what was shown, not with what the row holds now: if 100 was shown and
            // 100 is entered while the row has since become 120, the column is not written and
            // this call leaves the 120 alone.
            if (shown != nullptr && entered.*member == shown->*member)
                return;
            using Value = std::remove_cvref_t<decltype(entered.*member)>;
            // `entered` is const, so both const and the reference have to come off the type before
            // it can equal QString, int or double. A date is stored as the start of its day, which
            // readField cuts back to the same date.
            if constexpr (std::is_same_v<Value, QString>)
                query.writeText(column, entered.*member);
            else if constexpr (std::is_same_v<Value, int>)
                query.writeInt(column, entered.*member);
            else if constexpr (std::is_same_v<Value, double>)
                query.writeDouble(column, entered.*member);
            else
                query.writeDateTime(column, (entered.*member).startOfDay());
        },
        field.member);
}

} // namespace

CollectionStore::CollectionStore(QString path) : connection_(std::move(path)) {}

// The cached state goes with the connection, since the file may have been upgraded or replaced
// before it is opened again.
void CollectionStore::close() {
    connection_.close();
    schema_.reset();
}

// What the open database offers, read once and kept. A change of version made while the connection
// stays open is not noticed here; close() makes the next call read it again. The reference points
// into the cache, so it should not be held across close().
const CollectionSchema::State& CollectionStore::schema() {
    if (!schema_ || !connection_.isOpen())
        schema_ = CollectionSchema::stateOf(connection_);
    return *schema_;
}

// Having the table is not enough: a database of version 0 may have picpreview too, but its larger
// previews may lack bytes. From version 1 on, with the table there, each preview counts as whole.
bool CollectionStore::previewsTrusted() {
    return schema().hasPreviewTable && schema().version >= CollectionSchema::previewsMarked;
}

std::optional<ItemRecord> CollectionStore::readItem(int itemId) {
    schema();
    DatabaseQuery query(connection_);
    setStatement(query, QStringLiteral("select * from collinfo where id=?"), itemId);
    query.open();
    if (query.recordCount() == 0)
        return std::nullopt;
    ItemRecord record;
    for (const ItemField& field : itemFields())
        readField(query, field, record);
    return record;
}

// Reads the row, edits it in place and posts it, so that columns outside itemFields(), and fields
// left as they were shown, are not written. Throws Error when the item is gone.
void CollectionStore::writeItem(int itemId, const ItemRecord& entered, const ItemRecord* shown) {
    schema();
    DatabaseQuery query(connection_);
    setStatement(query, QStringLiteral("select * from collinfo where id=?"), itemId);
    query.open();
    // Editing an empty result would store a new row that the caller knows nothing of.
    if (query.recordCount() == 0)
        throw Error(QStringLiteral("藏品记录不在数据库中，无法保存"));
    query.edit();
    for (const ItemField& field : itemFields())
        writeField(query, field, entered, shown);
    query.post();
}

int CollectionStore::addPlaceholderItem() {
    schema();
    DatabaseQuery query(connection_);
    // The result is opened only to append to it; no row is read from it.
    setStatement(query, QStringLiteral("select * from collinfo where id=0"));
    query.open();
    query.append();
    query.writeText(QStringLiteral("BZ"), QStringLiteral(" "));
    query.post();
    // Read after post(), because the new row has no ID of its own before it is stored.
    return query.readInt(QStringLiteral("ID"));
}

// Deletes the item with its pictures and what is kept beside them, in one transaction. The flags
// are taken first, because an older database lacks some of these tables and a delete from a
// missing table would fail.
void CollectionStore::discardItem(int itemId) {
    const bool previews = schema().hasPreviewTable;
    const bool turns = schema().hasTurnTable;
    const bool scans = schema().hasScanIndexTable;
    Transaction transaction(connection_);
    DatabaseQuery query(connection_);
    // The previews and turns are found through the item's pictures, so they go first.
    if (previews)
        execute(query,
                QStringLiteral("delete from picpreview where picid in (select id from pic where collid=?)"),
                itemId);
    if (turns)
        execute(query,
                QStringLiteral("delete from picturn where picid in (select id from pic where collid=?)"),
                itemId);
    if (scans)
        PictureScanIndexes::removeOfItem(query, itemId);
    PendingPictures::unmarkOfItem(query, itemId);
    execute(query, QStringLiteral("delete from pic where collid=?"), itemId);
    execute(query, QStringLiteral("delete from collinfo where id=?"), itemId);
    transaction.commit();
}

// Copies the item's row, then each picture with the rows beside it, then the further records. The
// order matters: pictures need the new item's ID, and RecordCopy needs the IDs of both the item
// and its pictures. Gives the new item's ID.
int CollectionStore::copyItem(int itemId) {
    const bool previews = schema().hasPreviewTable;
    const bool turns = schema().hasTurnTable;
    const bool scans = schema().hasScanIndexTable;
    QStringList columns;
    for (const ItemField& field : itemFields())
        columns.append(field.column);
    const QString fields = columns.join(QLatin1Char(','));
    Transaction transaction(connection_);
    DatabaseQuery query(connection_);
    // Must be called straight after the insert it asks about: last_insert_rowid() tells of the
    // connection's latest insert, so after copying a preview it would no longer give the picture's
    // ID. It also replaces the query's statement.
    const auto lastId = [&query] {
        setStatement(query, QStringLiteral("select last_insert_rowid() as ID"));
        query.open();
        return query.readText(QStringLiteral("ID")).toLongLong();
    };
    setStatement(query, QStringLiteral("select ID from collinfo where ID=?"), itemId);
    query.open();
    if (query.recordCount() == 0)
        throw Error(QStringLiteral("藏品 %1 的记录不存在，无法复制").arg(itemId));
    // Both %1 are filled with the same list, so each column lands in its namesake. A column
    // missing from itemFields() is not copied here.
    execute(query, QStringLiteral("insert into collinfo (%1) select %1 from collinfo where ID=?").arg(fields),
            itemId);
    const qint64 copy = lastId();
    // From each old picture ID to its copy's: if picture 7 is copied as 19, the map holds 7 -> 19,
    // and RecordCopy is given it along with the two item IDs.
    std::map<qint64, qint64> pictureCopies;
    // The list is complete before the first insert, so the copies being added cannot turn up in
    // the loop.
    for (const PictureEntry& picture : pictures(itemId)) {
        // Parameter 1 is the new item, parameter 2 the old picture. The bytes go from row to row
        // inside SQLite and never pass through the program.
        setStatement(query,
                     QStringLiteral("insert into pic (collid, FileName, exc, pic) "
                                    "select ?, FileName, exc, pic from pic where ID=?"),
                     copy);
        query.bindInt(2, picture.id);
        query.execute();
        const qint64 pictureCopy = lastId();
        pictureCopies[picture.id] = pictureCopy;
        // Parameter 1 is the new picture, parameter 2 the old one. A picture without a row in that
        // table selects nothing, so its copy gets none either.
        const auto copyBeside = [&](const QString& statement) {
            setStatement(query, statement, pictureCopy);
            query.bindInt(2, picture.id);
            query.execute();
        };
        // Previews are copied even where they are not trusted: the database keeps its version, so
        // readPreview holds the copy to the same size limit as the original.
        if (previews)
            copyBeside(QStringLiteral("insert into picpreview (picid, preview) "
                                      "select ?, preview from picpreview where picid=?"));
        if (turns)
            copyBeside(QStringLiteral("insert into picturn (picid, orientation, quarters) "
                                      "select ?, orientation, quarters from picturn where picid=?"));
        if (scans)
            PictureScanIndexes::copy(query, picture.id, pictureCopy);
    }
    RecordCopy::copy(connection_.handle(), itemId, static_cast<int>(copy), pictureCopies);
    transaction.commit();
    return static_cast<int>(copy);
}

// Only IDs and file names are selected, so listing an item's pictures does not fetch their data.
std::vector<CollectionStore::PictureEntry> CollectionStore::pictures(int itemId) {
    schema();
    DatabaseQuery query(connection_);
    setStatement(query, QStringLiteral("select FileName,id from pic where collid=?"), itemId);
    query.open();
    std::vector<PictureEntry> entries;
    entries.reserve(static_cast<std::size_t>(query.recordCount()));
    // The ID is read as text and converted, which keeps its full 64 bits.
    for (; !query.isEndOfResult(); query.next())
        entries.push_back(
            {query.readText(QStringLiteral("ID")).toLongLong(), query.readText(QStringLiteral("FileName"))});
    return entries;
}

// Gives the data without the stored header, so it can differ from the bytes in the row. The type
// is empty for a row whose tag is not exactly that of a picture.
CollectionStore::StoredPicture CollectionStore::readPicture(qint64 pictureId) {
    schema();
    DatabaseQuery query(connection_);
    setStatement(query, QStringLiteral("select exc,pic,FileName from pic where id=?"), pictureId);
    query.open();
    // Only the exact tags are pictures; rows of other kinds are kept, never shown.
    StoredPicture stored{pictureTypeForTag(query.readText(QStringLiteral("exc"))),
                         PictureFormat::withoutStoredHeader(query.readBytes(QStringLiteral("pic"))),
                         query.readText(QStringLiteral("FileName"))};
    // Only a JPEG has a scan index. The query is reused for it, which is why the picture's own
    // columns were all read out above.
    if (stored.type == PictureType::Jpeg && schema().hasScanIndexTable)
        stored.scanIndex = PictureScanIndexes::read(query, pictureId);
    return stored;
}

// Stores the picture and, as far as the database has the tables, its preview, turn and scan index,
// all or none. Where previews are not trusted the preview is left out, as in writePreview.
qint64 CollectionStore::addPicture(int itemId, const PreparedPicture& picture) {
    const bool withPreview = !picture.preview.isEmpty() && previewsTrusted();
    const bool withTurn = schema().hasTurnTable;
    const bool withScanIndex = !picture.scanIndex.isEmpty() && schema().hasScanIndexTable;
    Transaction transaction(connection_);
    DatabaseQuery query(connection_);
    setStatement(query, QStringLiteral("select * from pic where id=0"));
    query.open();
    query.append();
    query.writeBytes(QStringLiteral("pic"), picture.picture.data);
    const QString tag = typeTagOf(picture.picture.type);
    // A type without a tag leaves `exc` unwritten.
    if (!tag.isNull())
        query.writeText(QStringLiteral("exc"), tag);
    query.writeInt(QStringLiteral("collid"), itemId);
    query.writeText(QStringLiteral("FileName"), picture.fileName);
    query.post();
    const qint64 pictureId = query.readText(QStringLiteral("ID")).toLongLong();
    if (withPreview)
        storePreview(query, pictureId, picture.preview);
    // A new picture starts with its own orientation and no quarter turns by the user.
    if (withTurn)
        storeTurn(query, pictureId, PictureTurn{picture.orientation, 0});
    if (withScanIndex)
        PictureScanIndexes::write(query, pictureId, picture.scanIndex);
    transaction.commit();
    return pictureId;
}

// Gives the first picture of the item whose stored bytes equal `data`. They are compared as they
// lie in the row, including any header that readPicture would take off.
std::optional<qint64> CollectionStore::findPicture(int itemId, const QByteArray& data) {
    schema();
    DatabaseQuery query(connection_);
    // SQLite tells a blob's length without reading it, but reads the whole blob of every row a
    // statement compares: so first the pictures of the same size, then those byte for byte.
    setStatement(query, QStringLiteral("select id from pic where collid=? and length(pic)=?"), itemId);
    query.bindInt(2, data.size());
    query.open();
    // The candidates are gathered first, because the loop below reuses the query and would lose
    // the rows still to come.
    std::vector<qint64> sameSize;
    for (; !query.isEndOfResult(); query.next())
        sameSize.push_back(query.readText(QStringLiteral("ID")).toLongLong());
    for (const qint64 candidate : sameSize) {
        setStatement(query, QStringLiteral("select pic=? as same from pic where id=?"));
        query.bindBytes(1, data);
        query.bindInt(2, candidate);
        query.open();
        if (query.readInt(QStringLiteral("same")) == 1)
            return candidate;
    }
    return std::nullopt;
}

// An ID without a picture is no error, as the deletes then match no rows; discardLeftOverPictures
// relies on this. Its transaction runs inside the caller's when one is open, as in
// discardPendingPictures.
void CollectionStore::deletePicture(qint64 pictureId) {
    const bool previews = schema().hasPreviewTable;
    const bool turns = schema().hasTurnTable;
    const bool scans = schema().hasScanIndexTable;
    Transaction transaction(connection_);
    DatabaseQuery query(connection_);
    if (previews)
        execute(query, QStringLiteral("delete from picpreview where picid=?"), pictureId);
    if (turns)
        execute(query, QStringLiteral("delete from picturn where picid=?"), pictureId);
    if (scans)
        PictureScanIndexes::removeOfPicture(query, pictureId);
    PendingPictures::unmark(query, pictureId);
    execute(query, QStringLiteral("delete from pic where id=?"), pictureId);
    transaction.commit();
}

// The outer transaction spans both steps, so a picture is not left stored without its mark, which
// would make it look like one the user had kept.
qint64 CollectionStore::addPendingPicture(int itemId, const PreparedPicture& picture) {
    Transaction transaction(connection_);
    const qint64 pictureId = addPicture(itemId, picture);
    DatabaseQuery query(connection_);
    PendingPictures::mark(query, pictureId);
    transaction.commit();
    return pictureId;
}

// Only the marks go: the pictures are already stored in full and from now on count as ordinary
// ones.
void CollectionStore::keepPendingPictures(int itemId) {
    DatabaseQuery query(connection_);
    PendingPictures::unmarkOfItem(query, itemId);
}

void CollectionStore::discardPendingPictures(int itemId) {
    Transaction transaction(connection_);
    std::vector<qint64> pending;
    {
        // The query lives only in this block, so it is finished before deletePicture changes the
        // tables it read.
        DatabaseQuery query(connection_);
        pending = PendingPictures::ofItem(query, itemId);
    }
    for (const qint64 pictureId : pending)
        deletePicture(pictureId);
    transaction.commit();
}

// Like discardPendingPictures, but for the marks of all items. With nothing marked, or a read-only
// connection, it returns before a transaction is begun.
void CollectionStore::discardLeftOverPictures() {
    std::vector<qint64> pending;
    {
        DatabaseQuery query(connection_);
        pending = PendingPictures::all(query);
    }
    if (pending.empty() || connection_.isReadOnly())
        return;
    Transaction transaction(connection_);
    // A mark whose picture went some other way goes with it.
    for (const qint64 pictureId : pending)
        deletePicture(pictureId);
    transaction.commit();
}

// Nullopt means that no turn is recorded, either for want of the table or of a row, and not that
// the picture stands upright.
std::optional<PictureTurn> CollectionStore::readTurn(qint64 pictureId) {
    if (!schema().hasTurnTable)
        return std::nullopt;
    DatabaseQuery query(connection_);
    setStatement(query, QStringLiteral("select orientation,quarters from picturn where picid=?"), pictureId);
    query.open();
    if (query.isEndOfResult())
        return std::nullopt;
    return PictureTurn{query.readInt(QStringLiteral("orientation")),
                       query.readInt(QStringLiteral("quarters"))}
        .turnedBy(0);
}

// Takes the recorded turn if there is one. Otherwise it loads the whole picture to read its
// orientation, which is far slower, and records the result. Where the type or orientation cannot
// be told it gives the default turn and records nothing, so a later call tries again.
PictureTurn CollectionStore::pictureTurn(qint64 pictureId) {
    if (const std::optional<PictureTurn> turn = readTurn(pictureId))
        return *turn;
    const StoredPicture stored = readPicture(pictureId);
    PictureTurn turn;
    if (!stored.type)
        return turn;
    // Data that cannot even tell its orientation is reported when it is shown.
    try {
        turn.orientation = PictureDecoder::orientation(EncodedPicture{*stored.type, stored.data});
    } catch (const Error&) {
        return turn;
    }
    // Recorded once, so that its preview can be shown without the picture from then on; a
    // database that cannot take it now has the orientation read again at a later showing.
    try {
        if (schema().hasTurnTable) {
            DatabaseQuery query(connection_);
            storeTurn(query, pictureId, turn);
        }
    } catch (const Error&) {
    }
    return turn;
}

// Unlike writePreview and writeScanIndex, which quietly do nothing without their table, this
// throws: a turn the user made cannot be worked out again from the picture.
void CollectionStore::writeTurn(qint64 pictureId, PictureTurn turn) {
    if (!schema().hasTurnTable)
        throw Error(QStringLiteral("收藏数据库“%1”版本较旧，无法保存图片的转向").arg(path()));
    DatabaseQuery query(connection_);
    storeTurn(query, pictureId, turn);
}

void CollectionStore::writeScanIndex(qint64 pictureId, const QByteArray& index) {
    if (!schema().hasScanIndexTable)
        return;
    // The difference in the connection's count is what this write changed: 40 before and 41 after
    // add 1 to upkeepRows_. Indexes stored by addPicture are not counted there.
    const qint64 before = connection_.rowsChanged();
    DatabaseQuery query(connection_);
    PictureScanIndexes::write(query, pictureId, index);
    upkeepRows_ += connection_.rowsChanged() - before;
}

std::vector<qint64> CollectionStore::picturesWithoutScanIndex() {
    if (!schema().hasScanIndexTable)
        return {};
    DatabaseQuery query(connection_);
    return PictureScanIndexes::jpegsWithout(query);
}

QByteArray CollectionStore::readPreview(qint64 pictureId) {
    if (!schema().hasPreviewTable)
        return QByteArray();
    DatabaseQuery query(connection_);
    setStatement(query, QStringLiteral("select preview from picpreview where picid=?"), pictureId);
    query.open();
    QByteArray preview = query.readBytes(QStringLiteral("preview"));
    // A preview of exactly 65536 bytes still passes, one of 65537 does not. The caller gets the
    // same empty result as for a picture without a preview.
    if (!previewsTrusted() && preview.size() > CollectionSchema::trustedPreviewSize)
        return QByteArray();
    return preview;
}

// Does nothing where previews are not trusted: the version speaks for the whole table, so a whole
// preview written there could not be told from a damaged one.
void CollectionStore::writePreview(qint64 pictureId, const QByteArray& preview) {
    if (!previewsTrusted())
        return;
    DatabaseQuery query(connection_);
    storePreview(query, pictureId, preview);
}

QString CollectionStore::passwordCode() {
    DatabaseQuery query(connection_);
    setStatement(query, passwordRow());
    query.open();
    return query.readText(QStringLiteral("pass"));
}

// Changes the row if it exists and adds it otherwise; both ways meet at the one write of `pass`
// and the post below.
void CollectionStore::setPasswordCode(const QString& code) {
    Transaction transaction(connection_);
    DatabaseQuery query(connection_);
    setStatement(query, passwordRow());
    query.open();
    // Without the "xitong" row a plain edit would store a row the login never reads.
    if (query.recordCount() == 0) {
        query.append();
        query.writeText(QStringLiteral("user"), QStringLiteral("xitong"));
    } else {
        query.edit();
    }
    query.writeText(QStringLiteral("pass"), code);
    query.post();
    transaction.commit();
}

} // namespace koravel
