// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Command.h"

#include "core/access/Crypt.h"
#include "core/access/PasswordKey.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/RestoreJournal.h"
#include "core/collection/CollectionLock.h"
#include "core/collection/CollectionOpening.h"
#include "core/store/CollectionStore.h"
#include "core/text/Gbk.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

namespace koravel::cli {
namespace {

// How long a reading command waits for the program that has the collection open to finish a
// restore it is carrying out: the renames of its last part take a moment.
constexpr qint64 kMostSettlingWaitMs = 5000;
constexpr unsigned long kSettlingPollMs = 100;

} // namespace

// Decides whether a command may work on a collection, by its password and by its lock. admit()
// returns at once when the database keeps no password code, without reading the key file or
// prompting; otherwise it encodes the typed password and compares the codes, and ended input is
// refused like a wrong password. openForWriting() joins both checks with the steps that make a
// collection ready for writing.
void Invocation::admit(const QString& databasePath, const QString& keyPath) const {
    CollectionStore store(databasePath);
    const QString code = store.passwordCode();
    if (code.isEmpty())
        return;
    const PasswordKey key = PasswordKey::fromFile(keyPath);
    const std::optional<QString> password = console_.askPassword(QStringLiteral("访问密码："));
    // A character the code page lacks is in no stored password.
    if (!password || !Gbk::canEncode(*password) || EncodePassword(*password, key) != code)
        throw Refusal(ExitCode::AccessRefused, QStringLiteral("密码错误，拒绝访问"));
}

std::unique_ptr<CollectionLock> Invocation::lockForWriting(const QString& folder) const {
    auto lock = std::make_unique<CollectionLock>(folder);
    if (lock->take() == CollectionLock::Outcome::InUse)
        throw Refusal(ExitCode::InUse, QStringLiteral("这个收藏已在另一个窗口中打开"));
    return lock;
}

void Invocation::readyToRead(const QString& folder) const {
    if (!RestoreJournal::leftFiles(folder))
        return;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        CollectionLock lock(folder);
        const CollectionLock::Outcome outcome = lock.take();
        if (outcome == CollectionLock::Outcome::Taken) {
            CollectionOpening::settleRestore(folder);
            return;
        }
        // A restore the program has under way has not decided yet: the files are still the
        // collection before it.
        if (!RestoreJournal::isHalfDone(folder))
            return;
        if (outcome == CollectionLock::Outcome::Unavailable)
            throw Refusal(
                ExitCode::Failed,
                QStringLiteral("这个收藏的恢复没有完成，而收藏文件夹不能写入，无法完成恢复；请让文件夹"
                               "可以写入后再试"));
        if (waited.elapsed() >= kMostSettlingWaitMs)
            throw Refusal(
                ExitCode::InUse,
                QStringLiteral("这个收藏的恢复还没有完成，打开它的程序正在处理；请稍后再试，或关闭那个"
                               "程序后再试"));
        QThread::msleep(kSettlingPollMs);
    }
}

std::unique_ptr<CollectionLock> Invocation::openForWriting(const QString& folder,
                                                           const QString& keyPath) const {
    std::unique_ptr<CollectionLock> lock = lockForWriting(folder);
    CollectionOpening::settleRestore(folder);
    admit(QDir(folder).filePath(QStringLiteral("Database.dat")), keyPath);
    const QString backups = AutomaticBackups::defaultFolder(folder);
    CollectionOpening::removeLeftovers(folder, backups);
    // Without a progress to cancel through, it runs to its end or throws.
    const std::optional<CollectionOpening::Upgrade> upgraded = CollectionOpening::upgrade(folder, backups);
    if (upgraded && !upgraded->problem.isEmpty())
        console_.complain(upgraded->problem);
    return lock;
}

} // namespace koravel::cli
