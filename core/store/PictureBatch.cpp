// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/PictureBatch.h"

#include "core/Error.h"
#include "core/database/Transaction.h"
#include "core/picture/PictureIntake.h"
#include "core/store/CollectionStore.h"

#include <QList>
#include <QPromise>
#include <QtConcurrent>

#include <algorithm>

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace koravel {
namespace {

// A prepared picture, or the message of why it could not be prepared.
using Prepared = std::variant<PreparedPicture, QString>;

Prepared prepareUnlessCancelled(const QString& path, const std::shared_ptr<std::atomic<bool>>& cancelled) {
    if (cancelled->load())
        return QString();
    try {
        return PictureIntake::prepare(path);
    } catch (const Error& error) {
        return error.message();
    }
}

PictureBatch::Outcome store(CollectionStore& pictures, int itemId, const std::vector<qint64>& removed,
                            const QString& path, const PreparedPicture& prepared) {
    PictureBatch::Outcome outcome{path, std::nullopt, false, QString()};
    try {
        Transaction transaction(pictures.connection());
        const std::optional<qint64> same = pictures.findPicture(itemId, prepared.picture.data);
        if (same && std::find(removed.begin(), removed.end(), *same) == removed.end()) {
            outcome.duplicate = true;
            return outcome;
        }
        outcome.pictureId = pictures.addPendingPicture(itemId, prepared);
        transaction.commit();
    } catch (const Error& error) {
        outcome.pictureId.reset();
        outcome.error = error.message();
    }
    return outcome;
}

// The pictures stored since the last commit, kept in one transaction while the next picture is
// ready at once: a camera photo written alone costs a sync of the database file each, and the
// preparing outruns the storing. Their outcomes are reported once they are lasting.
class StoredGroup {
public:
    explicit StoredGroup(CollectionStore& pictures) : pictures_(pictures) {}

    CollectionStore& open() {
        if (!transaction_)
            transaction_.emplace(pictures_.connection());
        return pictures_;
    }
    void add(PictureBatch::Outcome outcome) {
        pending_ << std::move(outcome);
        if (pending_.size() >= largest)
            commit();
    }
    void commit() {
        try {
            if (transaction_)
                transaction_->commit();
        } catch (const Error& error) {
            for (PictureBatch::Outcome& outcome : pending_) {
                if (outcome.pictureId) {
                    outcome.pictureId.reset();
                    outcome.error = error.message();
                }
            }
        }
        transaction_.reset();
        reported_ << pending_;
        pending_.clear();
    }
    QList<PictureBatch::Outcome> takeReported() { return std::exchange(reported_, {}); }

private:
    // At most this many pictures wait for one commit, so that a failure late in a long batch
    // costs little and the progress moves on.
    static constexpr qsizetype largest = 8;

    CollectionStore& pictures_;
    std::optional<Transaction> transaction_;
    QList<PictureBatch::Outcome> pending_;
    QList<PictureBatch::Outcome> reported_;
};

void storeInOrder(QPromise<PictureBatch::Outcome>& promise, const QString& databasePath, int itemId,
                  const std::vector<qint64>& removed, const QStringList& paths,
                  QList<QFuture<Prepared>> prepared, const std::shared_ptr<std::atomic<bool>>& cancelled) {
    CollectionStore pictures(databasePath);
    StoredGroup group(pictures);
    const auto report = [&] {
        for (PictureBatch::Outcome& outcome : group.takeReported())
            promise.addResult(std::move(outcome));
    };
    for (qsizetype index = 0; index < paths.size(); ++index) {
        // Nothing more to store yet: what is stored becomes lasting while the next is prepared.
        if (!prepared[index].isFinished()) {
            group.commit();
            report();
        }
        const Prepared ready = prepared[index].result();
        if (promise.isCanceled())
            break;
        if (const auto* failure = std::get_if<QString>(&ready))
            group.add(PictureBatch::Outcome{paths[index], std::nullopt, false, *failure});
        else
            group.add(store(group.open(), itemId, removed, paths[index], std::get<PreparedPicture>(ready)));
        report();
    }
    group.commit();
    report();
    // The files not started yet are skipped; those under way finish and are thrown away.
    cancelled->store(true);
}

} // namespace

QFuture<PictureBatch::Outcome> PictureBatch::start(const QString& databasePath, int itemId,
                                                   const QStringList& paths,
                                                   const std::vector<qint64>& removed) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QList<QFuture<Prepared>> prepared;
    prepared.reserve(paths.size());
    for (const QString& path : paths)
        prepared << QtConcurrent::run(prepareUnlessCancelled, path, cancelled);
    return QtConcurrent::run(storeInOrder, databasePath, itemId, removed, paths, prepared, cancelled);
}

} // namespace koravel
