// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CatalogueIndex.h"
#include "core/search/ReadWorker.h"
#include "core/search/RecordColumns.h"
#include "core/store/ItemFields.h"
#include "core/store/ItemRecord.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <vector>

namespace koravel {

class ThumbnailCache;

// The rows of an item table: item nodes of a CatalogueIndex, shown as the small picture of the
// first picture, the name, the category path, the twelve fields and three columns of the records
// beyond them (RecordColumnValues). It reads nothing on the
// window's thread: rows come in steps as the view scrolls to them (fetchMore), their records and
// pictures are read by its own worker a block of rows at a time and shown as they arrive, and a
// sort reads what is missing and orders the rows there too. While amounts are hidden
// (HiddenAmounts) the purchase price and the market value show the mask.
class ItemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kFieldCount = int(std::tuple_size_v<std::remove_cvref_t<decltype(itemFields())>>);
    enum Column {
        PictureColumn,
        NameColumn,
        PathColumn,
        FirstFieldColumn,
        LocationColumn = FirstFieldColumn + kFieldCount,
        MarksColumn,
        NewestValuationColumn,
        ColumnCount
    };
    // Rows added to the view at a time, and rows whose records are read together.
    static constexpr int kFetchStep = 256;

    ItemTableModel(const QString& databasePath, ThumbnailCache& thumbnails, QObject* parent = nullptr);
    ~ItemTableModel() override;

    // Shows those item nodes of `index`, in this order; what was shown before is forgotten, and
    // whatever its reads bring back later is dropped.
    void show(std::shared_ptr<const CatalogueIndex> index, std::vector<int> items);
    void clear();
    // Forgets what it shows, stops its reads and lets go of the database file until it is asked
    // to show rows again.
    void closeConnection();

    // The item node (of index()) on that row.
    int itemAt(int row) const { return items_[order_[row]]; }
    const std::shared_ptr<const CatalogueIndex>& catalogueIndex() const { return index_; }
    // Every row, not only those fetched yet.
    int itemCount() const { return static_cast<int>(items_.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    // The records of some rows have been read, and are shown.
    void recordsRead();
    // The rows are in the order last asked for.
    void sorted();
    void failed(const QString& message);

private:
    enum class Read : std::uint8_t { No, Asked, Done };

    // What is read of a row's records: the twelve fields and the columns beyond them, for each
    // ID asked for.
    struct RecordBatch {
        std::vector<std::optional<ItemRecord>> records;
        std::vector<std::optional<RecordColumnValues>> columns;
    };
    static std::optional<RecordBatch> readBatch(ReadConnection& connection, const std::vector<int>& ids,
                                                std::stop_token stop);

    // The rows of the block of `row` whose read has not been asked for, now marked as asked.
    struct Block {
        std::vector<int> positions;
        std::vector<int> ids;
    };
    Block askFor(int row, std::vector<Read>& read) const;
    void requestRecords(int row) const;
    void requestPictures(int row) const;
    void takeRecords(const std::vector<int>& positions, RecordBatch batch);
    void takePictures(const std::vector<int>& positions, const std::vector<int>& pictures);
    void takeOrder(std::vector<int> order, std::optional<RecordBatch> all);
    // Runs `job` on the worker for the rows shown now: its failure is told by failed(), and its
    // result only reaches the rows it was read for.
    void post(ReadWorker::Job job) const;
    QString text(int row, int position, int column) const;

    ThumbnailCache& thumbnails_;
    std::shared_ptr<const CatalogueIndex> index_;
    // By position, the order show() was given.
    std::vector<int> items_;
    mutable std::vector<Read> recordsRead_;
    std::vector<std::optional<ItemRecord>> records_;
    std::vector<std::optional<RecordColumnValues>> recordColumns_;
    mutable std::vector<Read> picturesRead_;
    // The first picture's ID, 0 for none.
    std::vector<int> pictures_;
    // The position shown on each row.
    std::vector<int> order_;
    int fetched_ = 0;
    std::stop_source shown_;
    // Last, so that it stops and ends before the rest of the model goes.
    mutable ReadWorker worker_;
};

} // namespace koravel
