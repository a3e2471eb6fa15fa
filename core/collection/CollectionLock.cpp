// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/collection/CollectionLock.h"

#include "core/Error.h"
#include "core/files/DurableFiles.h"
#include "core/files/ProcessFiles.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace koravel {
namespace {

// Attempts before giving up on a lock file that keeps being removed or replaced under us.
constexpr int kMostAttempts = 20;

// Who holds the lock, as the lock file says: the lines QLockFile writes.
struct Holder {
    qint64 pid = 0;
    QByteArray hostName;
    QByteArray machineId;
    QByteArray bootId;
};

Holder holderIn(const QByteArray& content) {
    const QByteArrayList lines = content.split('\n');
    Holder holder;
    bool number = false;
    holder.pid = lines.value(0).toLongLong(&number);
    if (!number)
        holder.pid = 0;
    holder.hostName = lines.value(2);
    holder.machineId = lines.value(3);
    holder.bootId = lines.value(4);
    return holder;
}

// Whether the holder may run on another machine, where its process cannot be looked up.
bool elsewhere(const Holder& holder) {
    if (!holder.machineId.isEmpty())
        return holder.machineId != QSysInfo::machineUniqueId();
    return !holder.hostName.isEmpty() && holder.hostName != QSysInfo::machineHostName().toUtf8();
}

// For a file system that keeps no locks of its own: whether the process the file names runs.
bool runs(const Holder& holder) {
    // A process ID of an earlier boot names no process of this one.
    if (!holder.bootId.isEmpty() && holder.bootId != QSysInfo::bootUniqueId())
        return false;
    return ProcessFiles::isRunning(holder.pid);
}

QByteArray programName() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0)
        return {};
    const QByteArray whole(path, int(length));
    return whole.mid(whole.lastIndexOf('/') + 1);
}

QByteArray thisProcess() {
    return QByteArray::number(::getpid()) + '\n' + programName() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

QByteArray contentOf(int descriptor) {
    QByteArray content(4096, Qt::Uninitialized);
    const ssize_t length = ::pread(descriptor, content.data(), std::size_t(content.size()), 0);
    content.truncate(length > 0 ? qsizetype(length) : 0);
    return content;
}

bool sameFile(int descriptor, const QByteArray& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(descriptor, &opened) == 0 && ::lstat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Whether a process holds the lock of the system on a lock file that this one may only read.
bool heldByOther(const QByteArray& path) {
    const int descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

// Writes who holds the lock now, on the disk. A lock whose file cannot be written is held all the
// same: the lock of the system keeps others out while this process runs.
void nameHolder(int descriptor, const QString& folder) {
    const QByteArray content = thisProcess();
    if (::ftruncate(descriptor, 0) != 0 ||
        ::pwrite(descriptor, content.constData(), std::size_t(content.size()), 0) != content.size() ||
        ::fsync(descriptor) != 0)
        return;
    try {
        DurableFiles::syncFolder(folder);
    } catch (const Error&) {
    }
}

} // namespace

CollectionLock::CollectionLock(const QString& folder) : path_(QDir(folder).absoluteFilePath(fileName())) {}

CollectionLock::~CollectionLock() {
    if (descriptor_ < 0)
        return;
    const QByteArray path = QFile::encodeName(path_);
    if (sameFile(descriptor_, path))
        ::unlink(path.constData());
    ::close(descriptor_);
}

CollectionLock::Outcome CollectionLock::take() {
    if (descriptor_ >= 0)
        return Outcome::Taken;
    for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
        switch (this->attempt()) {
        case Attempt::Taken:
            return Outcome::Taken;
        case Attempt::InUse:
            return Outcome::InUse;
        case Attempt::Unavailable:
            return Outcome::Unavailable;
        case Attempt::Replaced:
            continue;
        }
    }
    return Outcome::InUse;
}

CollectionLock::Attempt CollectionLock::attempt() {
    const QByteArray path = QFile::encodeName(path_);
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return heldByOther(path) ? Attempt::InUse : Attempt::Unavailable;
    const auto give = [descriptor](Attempt outcome) {
        ::close(descriptor);
        return outcome;
    };
    bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno == EWOULDBLOCK)
        return give(Attempt::InUse);
    // The holder released the lock and removed its file between our open and our lock: the file we
    // hold is no longer the lock file.
    if (!sameFile(descriptor, path))
        return give(Attempt::Replaced);
    const Holder before = holderIn(contentOf(descriptor));
    // On a file system without locks of its own, the file alone tells who holds it.
    if (!locked && (before.pid == ::getpid() || runs(before)))
        return give(Attempt::InUse);
    if (elsewhere(before))
        return give(Attempt::InUse);
    nameHolder(descriptor, QFileInfo(path_).absolutePath());
    // Earlier versions guarded taking over a stale lock with a second lock file; one left behind
    // stood in the way of those versions for good.
    ::unlink(QFile::encodeName(path_ + QStringLiteral(".rmlock")).constData());
    descriptor_ = descriptor;
    return Attempt::Taken;
}

QString CollectionLock::fileName() {
    return QStringLiteral("koravel.lock");
}

} // namespace koravel
