// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/DurableFiles.h"

#include "core/Error.h"
#include "core/files/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace koravel {
namespace {

// Wraps the POSIX calls for syncing, renaming, writing and removing files, and turns their
// failures into Error. writeWhole() shows the full order: write a temporary file, sync it, rename
// it, sync the folder. The rename functions and remove() do not sync, so a caller that needs
// durability adds syncFile() before a rename and syncFolderOf() after it. Messages read errno, so
// they must be built before another system call can change it.
QString systemReason() {
    return SystemReason::of(errno);
}

// Closes the descriptor on every way out, including a throw; the message is built before that, so
// close() cannot disturb its errno. Copying is deleted because two owners would close the same
// number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

void DurableFiles::syncFile(const QString& path) {
    // Reading access is enough: fsync() flushes the file's data whichever descriptor wrote it, so
    // writeWhole() can close its own first.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        throw Error(
            QStringLiteral("无法把文件“%1”写入磁盘：%2").arg(QDir::toNativeSeparators(path), systemReason()));
}

void DurableFiles::syncFolder(const QString& folder) {
    // O_DIRECTORY makes open() fail when the path names something other than a folder.
    const Descriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not read cannot be opened to be synced; its files were
    // written all the same.
    if (fd.get() < 0 && errno == EACCES)
        return;
    // Some file systems cannot sync a folder at all and say so with EINVAL.
    if (fd.get() < 0 || (::fsync(fd.get()) != 0 && errno != EINVAL))
        throw Error(QStringLiteral("无法把文件夹“%1”写入磁盘：%2")
                        .arg(QDir::toNativeSeparators(folder), systemReason()));
}

void DurableFiles::syncFolderOf(const QString& file) {
    syncFolder(QFileInfo(file).absolutePath());
}

void DurableFiles::renameReplacing(const QString& from, const QString& to) {
    // rename() replaces the target in one step, so whoever opens `to` meanwhile finds either the
    // old file or the new one.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(QStringLiteral("无法把“%1”改名为“%2”：%3")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), systemReason()));
}

bool DurableFiles::renameIfFree(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The kernel checks and renames in one step; with a separate test for existence, a file
    // created in between could be overwritten.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // A file system without the no-replace rename: a hard link never replaces either.
    if (errno == EINVAL || errno == ENOSYS) {
        // Until unlink() runs, the file has both names. If link() fails for another reason than
        // EEXIST, the error below reports link()'s errno.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return true;
        }
        if (errno == EEXIST)
            return false;
    }
    throw Error(QStringLiteral("无法把“%1”改名为“%2”：%3")
                    .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), systemReason()));
}

void DurableFiles::writeWhole(const QString& path, const QByteArray& bytes) {
    const QString temporary = path + QStringLiteral(".new");
    const auto failed = [&temporary] {
        return Error(
            QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(temporary), systemReason()));
    };
    {
        // O_TRUNC clears a temporary file left by an interrupted run.
        const Descriptor fd(
            ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (fd.get() < 0)
            throw failed();
        // write() may accept only part: if it takes 4 of 10 bytes, the next call starts at offset
        // 4 and asks for 6. Empty input skips the loop and yields an empty file.
        for (qsizetype written = 0; written < bytes.size();) {
            const ssize_t count =
                ::write(fd.get(), bytes.constData() + written, std::size_t(bytes.size() - written));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                throw failed();
            written += count;
        }
    }
    syncFile(temporary);
    renameReplacing(temporary, path);
    syncFolder(QFileInfo(path).absolutePath());
}

void DurableFiles::remove(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw Error(
            QStringLiteral("无法删除文件“%1”：%2").arg(QDir::toNativeSeparators(path), systemReason()));
}

} // namespace koravel
