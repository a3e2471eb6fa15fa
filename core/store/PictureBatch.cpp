// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/PictureBatch.h"

#include "core/Error.h"
#include "core/database/Transaction.h"
#include "core/picture/PictureIntake.h"
#include "core/store/CollectionStore.h"

#include <QList>
#include <QPromise>
#include <QtConcurrent>

#include <atomic>
#include <memory>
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

PictureBatch::Outcome store(CollectionStore& pictures, int itemId, const QString& path,
                            const PreparedPicture& prepared) {
    PictureBatch::Outcome outcome{path, std::nullopt, false, QString()};
    try {
        Transaction transaction(pictures.connection());
        if (pictures.findPicture(itemId, prepared.picture.data)) {
            outcome.duplicate = true;
            return outcome;
        }
        outcome.pictureId = pictures.addPicture(itemId, prepared);
        transaction.commit();
    } catch (const Error& error) {
        outcome.pictureId.reset();
        outcome.error = error.message();
    }
    return outcome;
}

void storeInOrder(QPromise<PictureBatch::Outcome>& promise, const QString& databasePath, int itemId,
                  const QStringList& paths, QList<QFuture<Prepared>> prepared,
                  const std::shared_ptr<std::atomic<bool>>& cancelled) {
    CollectionStore pictures(databasePath);
    for (qsizetype index = 0; index < paths.size(); ++index) {
        const Prepared ready = prepared[index].result();
        if (promise.isCanceled())
            break;
        if (const auto* failure = std::get_if<QString>(&ready))
            promise.addResult(PictureBatch::Outcome{paths[index], std::nullopt, false, *failure});
        else
            promise.addResult(store(pictures, itemId, paths[index], std::get<PreparedPicture>(ready)));
    }
    // The files not started yet are skipped; those under way finish and are thrown away.
    cancelled->store(true);
}

} // namespace

QFuture<PictureBatch::Outcome> PictureBatch::start(const QString& databasePath, int itemId,
                                                   const QStringList& paths) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QList<QFuture<Prepared>> prepared;
    prepared.reserve(paths.size());
    for (const QString& path : paths)
        prepared << QtConcurrent::run(prepareUnlessCancelled, path, cancelled);
    return QtConcurrent::run(storeInOrder, databasePath, itemId, paths, prepared, cancelled);
}

} // namespace koravel
