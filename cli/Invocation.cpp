// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Command.h"

#include "core/access/Crypt.h"
#include "core/access/PasswordKey.h"
#include "core/backup/AutomaticBackups.h"
#include "core/collection/CollectionLock.h"
#include "core/collection/CollectionOpening.h"
#include "core/store/CollectionStore.h"
#include "core/text/Gbk.h"

#include <QDir>

namespace koravel::cli {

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

// The caller must keep the returned lock while it writes. The restore is settled before admit()
// opens Database.dat, and the upgrade comes last, so a refused password leaves the collection
// without it.
std::unique_ptr<CollectionLock> Invocation::openForWriting(const QString& folder,
                                                           const QString& keyPath) const {
    std::unique_ptr<CollectionLock> lock = lockForWriting(folder);
    CollectionOpening::settleRestore(folder);
    admit(QDir(folder).filePath(QStringLiteral("Database.dat")), keyPath);
    // Without a progress to cancel through, it runs to its end or throws.
    CollectionOpening::upgrade(folder, AutomaticBackups::defaultFolder(folder));
    return lock;
}

} // namespace koravel::cli
