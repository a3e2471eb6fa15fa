// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/ItemTableModel.h"

#include "core/Error.h"
#include "core/database/DatabaseValue.h"
#include "core/picture/ThumbnailMaker.h"
#include "core/search/FirstPictures.h"
#include "core/search/ReadConnection.h"
#include "core/search/RecordBatches.h"
#include "core/store/ItemFields.h"
#include "core/text/DisplayFormat.h"
#include "gui/application/HiddenAmounts.h"
#include "gui/find/ItemOrder.h"
#include "gui/find/ThumbnailCache.h"

#include <QMetaObject>

#include <algorithm>
#include <numeric>

namespace koravel {
namespace {

// Feeds an item table whose names and paths come straight from the catalogue index, while records
// and small pictures are read in blocks on a worker's connection as cells are asked for. The
// vectors per item are indexed by position in items_, and order_ maps rows to positions, so a sort
// rearranges order_ alone. A cell not read yet is empty and posts a job; the result is queued back
// to the model's thread, stored, and announced by dataChanged, upon which the view asks again.
// show() requests a stop on the old source, and late results carrying its token are dropped.
QString withoutColon(QString caption) {
    if (caption.endsWith(u'：'))
        caption.chop(1);
    return caption;
}

// The field holds a pointer to a member of ItemRecord, and the type of that member picks the
// format. Line breaks in a text become spaces, so that it stays on one line of the table; the zero
// date, which stands for no date, becomes an empty text.
QString fieldText(const ItemRecord& record, const ItemField& field) {
    return std::visit(
        [&](auto member) -> QString {
            const auto& value = record.*member;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>)
                return QString(value).replace(u'\n', u' ').remove(u'\r');
            else if constexpr (std::is_same_v<Value, QDate>)
                return value == zeroDateTime().date() ? QString()
                                                      : value.toString(QStringLiteral("yyyy-MM-dd"));
            else
                return formatNumber(value, field.displayFormat);
        },
        field.member);
}

// Only for LocationColumn and the columns after it, which text() makes sure of; the default case
// is the date of the newest valuation. An invalid date gives an empty text.
QString recordColumnText(const RecordColumnValues& values, int column) {
    switch (column) {
    case ItemTableModel::LocationColumn:
        return values.location;
    case ItemTableModel::MarksColumn:
        return QString::number(values.marks);
    default:
        return values.newestValuation.toString(QStringLiteral("yyyy-MM-dd"));
    }
}

} // namespace

ItemTableModel::ItemTableModel(const QString& databasePath, ThumbnailCache& thumbnails, QObject* parent)
    : QAbstractTableModel(parent), thumbnails_(thumbnails), worker_(databasePath) {
    // Amounts stand only in the field columns, so only these are announced as changed. Without
    // rows there is no last index to name.
    connect(&HiddenAmounts::instance(), &HiddenAmounts::changed, this, [this] {
        if (fetched_ > 0)
            emit dataChanged(index(0, FirstFieldColumn), index(fetched_ - 1, LocationColumn - 1),
                             {Qt::DisplayRole});
    });
}

ItemTableModel::~ItemTableModel() {
    shown_.request_stop();
}

// Positions held by running jobs refer to the old items, so those jobs are stopped before anything
// is replaced. The vectors per item must all have the length of items_, since they are indexed by
// position without a check.
void ItemTableModel::show(std::shared_ptr<const CatalogueIndex> index, std::vector<int> items) {
    shown_.request_stop();
    // A stop request cannot be taken back, so the new items need a source of their own.
    shown_ = std::stop_source();
    beginResetModel();
    index_ = std::move(index);
    items_ = std::move(items);
    const std::size_t count = items_.size();
    recordsRead_.assign(count, Read::No);
    records_.assign(count, std::nullopt);
    recordColumns_.assign(count, std::nullopt);
    picturesRead_.assign(count, Read::No);
    // 0 means no picture, or none known yet; picturesRead_ tells the two apart.
    pictures_.assign(count, 0);
    // Unsorted, each row shows the item at its own position.
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), 0);
    fetched_ = std::min<int>(static_cast<int>(count), kFetchStep);
    endResetModel();
}

// Leaves index_ null. With no rows, data() returns before it uses the index, and sort() checks for
// null itself.
void ItemTableModel::clear() {
    show(nullptr, {});
}

// Clearing first requests the stop of jobs under way, before the worker is told to close the
// connection they read from.
void ItemTableModel::closeConnection() {
    clear();
    worker_.closeConnection();
}

// Only the rows fetched so far, not itemCount(); the view asks for more through fetchMore(). A
// table's cells have no children, hence 0 for a valid parent.
int ItemTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : fetched_;
}

int ItemTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool ItemTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && fetched_ < itemCount();
}

void ItemTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    // The last step may be shorter: with a step of 100 and 250 items, the row count goes from 100
    // to 200 to 250.
    const int more = std::min(kFetchStep, itemCount() - fetched_);
    beginInsertRows({}, fetched_, fetched_ + more - 1);
    fetched_ += more;
    endInsertRows();
}

QVariant ItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case PictureColumn:
        return QStringLiteral("图片");
    case NameColumn:
        return withoutColon(nameCaption());
    case PathColumn:
        return QStringLiteral("分类");
    case LocationColumn:
        return QStringLiteral("存放位置");
    case MarksColumn:
        return QStringLiteral("款识数");
    case NewestValuationColumn:
        return QStringLiteral("最新估价日期");
    default:
        return withoutColon(itemFields()[std::size_t(section - FirstFieldColumn)].caption);
    }
}

QVariant ItemTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= fetched_)
        return {};
    // Two steps lead from a row to its item: the row gives the position, which indexes the vectors
    // per item, and the position gives the item's number in the catalogue index.
    const int position = order_[std::size_t(index.row())];
    const int item = items_[std::size_t(position)];
    switch (role) {
    case Qt::UserRole:
        return index_->itemId(item);
    case Qt::DisplayRole:
        return text(index.row(), position, index.column());
    case Qt::DecorationRole: {
        if (index.column() != PictureColumn)
            return {};
        // Posts nothing when the row's block has been asked for already, so repeated painting
        // costs no more than a look at the block's states.
        requestPictures(index.row());
        const int picture = pictures_[std::size_t(position)];
        if (picture == 0)
            return {};
        if (const std::optional<QImage> thumbnail = thumbnails_.find(picture))
            return *thumbnail;
        // Made before and dropped from the cache since: made again.
        picturesRead_[std::size_t(position)] = Read::No;
        requestPictures(index.row());
        return {};
    }
    case Qt::TextAlignmentRole: {
        const int column = index.column();
        // The range is tested before itemFields() is indexed, as the other columns would give an
        // offset outside the fields.
        const bool number =
            (column >= FirstFieldColumn && column < LocationColumn &&
             itemFields()[std::size_t(column - FirstFieldColumn)].kind() != FieldKind::Text) ||
            column == MarksColumn || column == NewestValuationColumn;
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

// Needs the row as well as the position: the position finds the item's data, the row decides which
// block is read along with it. Called for each painted cell, it never waits for the database.
QString ItemTableModel::text(int row, int position, int column) const {
    const int item = items_[std::size_t(position)];
    switch (column) {
    case PictureColumn:
        return {};
    case NameColumn:
        return index_->itemName(item);
    case PathColumn: {
        const std::optional<int> category = index_->itemCategory(item);
        return category ? index_->pathOf(*category) : QString();
    }
    default:
        break;
    }
    // Holds for a block under way too; takeRecords() makes the view ask again once it is there.
    if (recordsRead_[std::size_t(position)] != Read::Done) {
        requestRecords(row);
        return {};
    }
    // An item can have been read and still have no record; its cells then stay empty and are not
    // asked for again.
    const std::optional<ItemRecord>& record = records_[std::size_t(position)];
    if (!record)
        return {};
    if (column < LocationColumn) {
        const ItemField& field = itemFields()[std::size_t(column - FirstFieldColumn)];
        // Masked here rather than when records are stored, so that hiding or showing amounts needs
        // no new read.
        if (isAmount(field) && HiddenAmounts::instance().hidden())
            return HiddenAmounts::mask();
        return fieldText(*record, field);
    }
    const std::optional<RecordColumnValues>& values = recordColumns_[std::size_t(position)];
    return values ? recordColumnText(*values, column) : QString();
}

// Const because data() starts reads while painting; the cast is there for the calls queued back to
// the model. Errors are caught on the worker's side and passed on as a message. After one, the
// records of a block stay Asked, so painting does not repeat a failing read, while show() or a
// sort reads them anew.
void ItemTableModel::post(ReadWorker::Job job) const {
    auto* self = const_cast<ItemTableModel*>(this);
    const std::stop_token shown = shown_.get_token();
    worker_.post(shown_,
                 [self, shown, job = std::move(job)](ReadConnection& connection, std::stop_token stop) {
                     try {
                         job(connection, stop);
                     } catch (const Error& error) {
                         // The token is tested when the queued call runs, not when it is posted,
                         // since show() may have come in between.
                         QMetaObject::invokeMethod(
                             self,
                             [self, shown, message = error.message()] {
                                 if (!shown.stop_requested())
                                     emit self->failed(message);
                             },
                             Qt::QueuedConnection);
                     }
                 });
}

// Gives the rows of the block around `row` that nobody has asked for. With a step of 100 and 270
// items, row 250 gives first = 250 / 100 * 100 = 200 and end = 270. The positions and ids returned
// run side by side.
ItemTableModel::Block ItemTableModel::askFor(int row, std::vector<Read>& read) const {
    Block block;
    const int first = row / kFetchStep * kFetchStep;
    const int end = std::min(first + kFetchStep, itemCount());
    for (int at = first; at < end; ++at) {
        const int position = order_[std::size_t(at)];
        if (read[std::size_t(position)] != Read::No)
            continue;
        // Marked before the job is posted, so that the neighbouring cells, painted next, do not
        // ask for the same block again.
        read[std::size_t(position)] = Read::Asked;
        block.positions.push_back(position);
        block.ids.push_back(index_->itemId(items_[std::size_t(position)]));
    }
    return block;
}

void ItemTableModel::requestRecords(int row) const {
    Block block = askFor(row, recordsRead_);
    std::vector<int> positions = std::move(block.positions);
    std::vector<int> ids = std::move(block.ids);
    if (positions.empty())
        return;
    auto* self = const_cast<ItemTableModel*>(this);
    const std::stop_token shown = shown_.get_token();
    // The job carries positions, not rows: a sort may move the rows meanwhile, but positions hold
    // until the next show().
    post([self, shown, positions, ids](ReadConnection& connection, std::stop_token stop) {
        auto batch = readBatch(connection, ids, stop);
        if (!batch)
            return;
        QMetaObject::invokeMethod(
            self,
            [self, shown, positions, batch = std::move(*batch)]() mutable {
                if (!shown.stop_requested())
                    self->takeRecords(positions, std::move(batch));
            },
            Qt::QueuedConnection);
    });
}

// Runs on the worker's thread and touches nothing of the model. Gives both halves or nothing, so
// that entry i of each belongs to ids[i], as takeRecords() and sort() rely on.
std::optional<ItemTableModel::RecordBatch>
ItemTableModel::readBatch(ReadConnection& connection, const std::vector<int>& ids, std::stop_token stop) {
    auto records = RecordBatches::read(connection, ids, stop);
    if (!records)
        return std::nullopt;
    auto columns = RecordColumns::read(connection, ids, stop);
    if (!columns)
        return std::nullopt;
    return RecordBatch{std::move(*records), std::move(*columns)};
}

// Finds each item's first picture, makes the small pictures the cache lacks, and only then hands
// the picture numbers to the model. The cache is filled first so that the repaint started by
// takePictures() finds the images there.
void ItemTableModel::requestPictures(int row) const {
    Block block = askFor(row, picturesRead_);
    std::vector<int> positions = std::move(block.positions);
    std::vector<int> ids = std::move(block.ids);
    if (positions.empty())
        return;
    auto* self = const_cast<ItemTableModel*>(this);
    ThumbnailCache* cache = &thumbnails_;
    const std::stop_token shown = shown_.get_token();
    post([self, cache, shown, positions, ids](ReadConnection& connection, std::stop_token stop) {
        const auto firsts = FirstPictures::of(connection, ids, stop);
        if (!firsts)
            return;
        std::vector<int> missing;
        for (const auto& [item, picture] : *firsts)
            if (!cache->find(picture))
                missing.push_back(picture);
        const auto sources = FirstPictures::read(connection, missing, stop);
        if (!sources)
            return;
        QList<TurnedPicture> turned;
        for (const PictureSource& source : *sources)
            turned << TurnedPicture{source.picture, source.turn};
        const QList<Thumbnail> made =
            ThumbnailMaker::startTurned(turned, QSize(ThumbnailCache::kWidth, ThumbnailCache::kHeight))
                .results();
        // The made images are matched to their sources by place in the list.
        for (qsizetype at = 0; at < made.size(); ++at)
            cache->insert((*sources)[std::size_t(at)].pictureId, made[at].image);
        std::unordered_map<int, int> pictureOf(firsts->begin(), firsts->end());
        std::vector<int> pictures;
        // One entry for each id, to stay in step with the positions: ids 5, 8, 9 with first
        // pictures 31 for 5 and 40 for 9 give 31, 0, 40.
        for (const int id : ids)
            pictures.push_back(pictureOf.contains(id) ? pictureOf[id] : 0);
        QMetaObject::invokeMethod(
            self,
            [self, shown, positions, pictures] {
                if (!shown.stop_requested())
                    self->takePictures(positions, pictures);
            },
            Qt::QueuedConnection);
    });
}

void ItemTableModel::takeRecords(const std::vector<int>& positions, RecordBatch batch) {
    for (std::size_t at = 0; at < positions.size(); ++at) {
        records_[std::size_t(positions[at])] = std::move(batch.records[at]);
        recordColumns_[std::size_t(positions[at])] = std::move(batch.columns[at]);
        recordsRead_[std::size_t(positions[at])] = Read::Done;
    }
    // After a sort the positions of a block may lie scattered over the rows, so all the fetched
    // rows are announced instead of a range worked out from them.
    if (fetched_ > 0)
        emit dataChanged(index(0, FirstFieldColumn), index(fetched_ - 1, columnCount() - 1),
                         {Qt::DisplayRole});
    emit recordsRead();
}

void ItemTableModel::takePictures(const std::vector<int>& positions, const std::vector<int>& pictures) {
    for (std::size_t at = 0; at < positions.size(); ++at) {
        pictures_[std::size_t(positions[at])] = pictures[at];
        // Done together with picture 0 records that the item has no picture, and it is not looked
        // up again.
        picturesRead_[std::size_t(positions[at])] = Read::Done;
    }
    if (fetched_ > 0)
        emit dataChanged(index(0, PictureColumn), index(fetched_ - 1, PictureColumn), {Qt::DecorationRole});
}

// Sorts on the worker's thread, on copies of the items and of what has been read, so that the
// model can go on answering data(). The rows keep their old order until takeOrder() runs.
void ItemTableModel::sort(int column, Qt::SortOrder order) {
    // The picture column has no order, and -1 is the view's way of asking for none.
    if (index_ == nullptr || column < NameColumn || column >= columnCount())
        return;
    // Includes positions asked for but not delivered yet: the order needs the records of all the
    // items, not only of the rows seen.
    std::vector<int> unread;
    for (std::size_t position = 0; position < items_.size(); ++position)
        if (recordsRead_[position] != Read::Done)
            unread.push_back(static_cast<int>(position));
    auto* self = const_cast<ItemTableModel*>(this);
    const std::stop_token shown = shown_.get_token();
    post([self, shown, column, order, index = index_, items = items_,
          rows = RecordBatch{records_, recordColumns_},
          unread](ReadConnection& connection, std::stop_token stop) mutable {
        // Stays empty when nothing had to be read; takeOrder() then keeps the model's records as
        // they are.
        std::optional<RecordBatch> all;
        if (!unread.empty()) {
            std::vector<int> ids;
            for (const int position : unread)
                ids.push_back(index->itemId(items[std::size_t(position)]));
            auto read = readBatch(connection, ids, stop);
            if (!read)
                return;
            // The batch is numbered by place in `unread`: with unread positions 2 and 5,
            // read->records[0] belongs to position 2 and read->records[1] to position 5.
            for (std::size_t at = 0; at < unread.size(); ++at) {
                rows.records[std::size_t(unread[at])] = std::move(read->records[at]);
                rows.columns[std::size_t(unread[at])] = std::move(read->columns[at]);
            }
            // Copied, not moved, because the sort below still reads from rows.
            all = rows;
        }
        std::vector<int> sorted =
            ItemOrder::of(*index, items, rows.records, rows.columns, column, order, stop);
        // A stopped sort returns an order that may be unfinished, which must not reach the model.
        if (stop.stop_requested())
            return;
        QMetaObject::invokeMethod(
            self,
            [self, shown, sorted = std::move(sorted), all = std::move(all)]() mutable {
                if (!shown.stop_requested())
                    self->takeOrder(std::move(sorted), std::move(all));
            },
            Qt::QueuedConnection);
    });
}

// Qt wants the layout signals around the whole change, with persistent indexes moved before
// layoutChanged(). The number of rows shown stays the same.
void ItemTableModel::takeOrder(std::vector<int> order, std::optional<RecordBatch> all) {
    emit layoutAboutToBeChanged();
    if (all) {
        records_ = std::move(all->records);
        recordColumns_ = std::move(all->columns);
        // `all` covers each position, whether read earlier or for this sort, so no record is left
        // to ask for.
        recordsRead_.assign(records_.size(), Read::Done);
    }
    // The current row and the selection stay with their items, wherever the items go.
    std::vector<int> rowOf(order.size());
    // Turns the order round, from position to new row: the order 2, 0, 1 gives rowOf[2] = 0,
    // rowOf[0] = 1 and rowOf[1] = 2.
    for (std::size_t row = 0; row < order.size(); ++row)
        rowOf[std::size_t(order[row])] = static_cast<int>(row);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        // Old row to position through the old order_, then position to new row; order_ may
        // therefore be replaced only after this loop.
        const int row = rowOf[std::size_t(order_[std::size_t(index.row())])];
        // An item that lands beyond the fetched rows has no row in the view, so its index becomes
        // invalid.
        after << (row < fetched_ ? this->index(row, index.column()) : QModelIndex());
    }
    order_ = std::move(order);
    changePersistentIndexList(before, after);
    emit layoutChanged();
    emit sorted();
}

} // namespace koravel
