// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

namespace koravel {

class CollectionStore;

// Makes the scan index (JpegScanIndex) of each JPEG that an earlier version stored without one,
// so that the viewer decodes its regions quickly from then on. One picture at a time: a worker
// reads it on a connection of its own and walks its scan; the index is written through `store`
// on the thread that owns the store, so that no second connection writes to the database. A
// picture that gets none is recorded as such and not walked again. A failure leaves the picture
// for the next run.
class ScanIndexBackfill : public QObject {
    Q_OBJECT

public:
    explicit ScanIndexBackfill(CollectionStore& store, QObject* parent = nullptr);
    // Waits for the picture in hand; the rest are left for the next run.
    ~ScanIndexBackfill() override;

    // Looks for the pictures without an index and begins; does nothing while it is at work.
    void start();
    bool isWorking() const { return making_.isRunning() || !waiting_.empty(); }

signals:
    // Every picture found at start() has been looked at, or a failure stopped the work.
    void finished();

private:
    void takeNext();
    void storeMade();

    CollectionStore& store_;
    std::vector<qint64> waiting_;
    qint64 inHand_ = 0;
    QFutureWatcher<QByteArray> making_;
    std::shared_ptr<std::atomic<bool>> stopped_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace koravel
