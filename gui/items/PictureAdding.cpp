// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/PictureAdding.h"

#include "core/store/PictureBatch.h"
#include "gui/application/MessageBox.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProgressDialog>

namespace koravel {
namespace {

// Adds a batch of picture files to an item behind a cancellable progress dialog and returns the
// IDs of those stored. PictureBatch does the storing and hands back a future; a local event loop
// keeps the interface alive until it finishes, so the call returns only then. The outcomes are
// then split into stored pictures and refusals, and the refusals are told in one message.
const QString alreadyAdded = QStringLiteral("该图片已添加");

struct Refusal {
    QString path;
    QString reason;
};

QString report(const QList<Refusal>& refusals) {
    QStringList lines{QStringLiteral("以下图片没有添加：")};
    // Both values go into a single arg() call, so a "%2" within a file name is left as it is.
    // D:/a/b.jpg already added gives "b.jpg：该图片已添加".
    for (const Refusal& refusal : refusals)
        lines << QStringLiteral("%1：%2").arg(QFileInfo(refusal.path).fileName(), refusal.reason);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

std::vector<qint64> PictureAdding::run(QWidget* parent, const QString& databasePath, int itemId,
                                       const QStringList& paths, const std::vector<qint64>& removed) {
    QProgressDialog progress(QStringLiteral("正在添加图片…"), QStringLiteral("取消"), 0, int(paths.size()),
                             parent);
    progress.setObjectName(QStringLiteral("PictureProgress"));
    progress.setWindowTitle(MessageBox::title());
    progress.setWindowModality(Qt::WindowModal);
    // Shown only when adding takes long enough to be noticed; a small photo is stored at once.
    progress.setMinimumDuration(400);
    // Reaching the maximum would otherwise reset and hide the dialog before the batch reports its
    // end; it is hidden below instead.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setValue(0);

    QFutureWatcher<PictureBatch::Outcome> watcher;
    QEventLoop loop;
    // Indexes count from 0, so the result at index 2 moves the bar to 3. The connections are made
    // before setFuture(), so that no signal of a quick batch is missed.
    QObject::connect(&watcher, &QFutureWatcherBase::resultReadyAt, &progress,
                     [&progress](int index) { progress.setValue(index + 1); });
    // Cancelling only asks the batch to stop; the loop still runs until finished arrives.
    QObject::connect(&progress, &QProgressDialog::canceled, &watcher, [&watcher] { watcher.cancel(); });
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(PictureBatch::start(databasePath, itemId, paths, removed));
    if (!watcher.isFinished())
        loop.exec();
    progress.hide();

    std::vector<qint64> stored;
    QList<Refusal> refusals;
    for (const PictureBatch::Outcome& outcome : watcher.future().results()) {
        // An ID means stored. A duplicate gets the fixed text, which also serves below to
        // recognise it.
        if (outcome.pictureId)
            stored.push_back(*outcome.pictureId);
        else
            refusals << Refusal{outcome.path, outcome.duplicate ? alreadyAdded : outcome.error};
    }
    if (refusals.isEmpty())
        return stored;
    // One file alone gets its own message, as a single choice always did.
    if (paths.size() == 1 && refusals.front().reason == alreadyAdded)
        MessageBox::message(alreadyAdded);
    else if (paths.size() == 1)
        MessageBox::error(refusals.front().reason);
    else
        MessageBox::error(report(refusals));
    return stored;
}

} // namespace koravel
