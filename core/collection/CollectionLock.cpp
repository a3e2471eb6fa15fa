// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/collection/CollectionLock.h"

#include <QDir>

namespace koravel {

CollectionLock::CollectionLock(const QString& folder) : file_(QDir(folder).absoluteFilePath(fileName())) {
    // A holder is told dead only by its process: a program may keep its collection open for days,
    // so the age of the lock file says nothing.
    file_.setStaleLockTime(0);
}

CollectionLock::~CollectionLock() = default;

CollectionLock::Outcome CollectionLock::take() {
    if (file_.tryLock(0))
        return Outcome::Taken;
    return file_.error() == QLockFile::LockFailedError ? Outcome::InUse : Outcome::Unavailable;
}

QString CollectionLock::fileName() {
    return QStringLiteral("koravel.lock");
}

} // namespace koravel
