// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/ScanIndexBackfill.h"

#include "core/Error.h"
#include "core/picture/JpegScanIndex.h"
#include "core/store/CollectionStore.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace koravel {

ScanIndexBackfill::ScanIndexBackfill(CollectionStore& store, QObject* parent)
    : QObject(parent), store_(store) {
    // This closes the loop: takeNext() starts a worker, its end calls storeMade(), and that calls
    // takeNext() again until nothing waits.
    connect(&making_, &QFutureWatcherBase::finished, this, &ScanIndexBackfill::storeMade);
}

// The flag goes first, so that a worker not yet begun returns at once. Disconnecting then keeps
// storeMade() from running on an object being destroyed, and the wait keeps the worker from
// outliving it.
ScanIndexBackfill::~ScanIndexBackfill() {
    stopped_->store(true);
    making_.disconnect(this);
    making_.waitForFinished();
}

void ScanIndexBackfill::start() {
    if (isWorking())
        return;
    try {
        waiting_ = store_.picturesWithoutScanIndex();
    } catch (const Error&) {
        // A failed search counts as nothing to do, so finished() is emitted before start()
        // returns.
        waiting_.clear();
    }
    std::reverse(waiting_.begin(), waiting_.end()); // taken from the back, oldest first
    takeNext();
}

void ScanIndexBackfill::takeNext() {
    if (waiting_.empty()) {
        emit finished();
        return;
    }
    // The worker hands back only bytes, so the number is kept here for storeMade().
    const qint64 pictureId = inHand_ = waiting_.back();
    waiting_.pop_back();
    // The worker gets copies and never touches this object or its store.
    const QString path = store_.path();
    const std::shared_ptr<std::atomic<bool>> stopped = stopped_;
    // A null index says that the picture could not be read: it is left for another run.
    making_.setFuture(QtConcurrent::run([path, pictureId, stopped] {
        if (stopped->load())
            return QByteArray();
        try {
            CollectionStore reader(path);
            const QByteArray index = JpegScanIndex::make(reader.readPicture(pictureId).data);
            // Turns a null index into an empty one, which storeMade() records as looked at.
            return index.isNull() ? QByteArray("") : index;
        } catch (const Error&) {
            return QByteArray();
        }
    }));
}

// Any failure empties the waiting list, so that isWorking() turns false and start() can search
// afresh.
void ScanIndexBackfill::storeMade() {
    const QByteArray index = making_.result();
    if (index.isNull()) {
        waiting_.clear();
        emit finished();
        return;
    }
    try {
        store_.writeScanIndex(inHand_, index);
    } catch (const Error&) {
        waiting_.clear();
        emit finished();
        return;
    }
    takeNext();
}

} // namespace koravel
