// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ExportFile.h"

#include "core/files/DurableFiles.h"
#include "core/files/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace koravel {
namespace {

// The file a path names: the one a symbolic link points at, when it points at one.
QString resolved(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

// A new file beside `path` under a name of its own, with the permissions a new file gets
// (0666 less the umask) or, when `path` exists, its permissions. Sets `name`; returns the
// descriptor, or -1 with errno.
int createBeside(const QString& path, QString& name) {
    struct stat existing {};
    const bool replacing = ::stat(QFile::encodeName(path).constData(), &existing) == 0;
    if (replacing && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return -1;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QStringLiteral("%1.part-%2")
                   .arg(path)
                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const int fd =
            ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0 && replacing && ::fchmod(fd, existing.st_mode & 07777) != 0) {
            const int error = errno;
            ::close(fd);
            ::unlink(QFile::encodeName(name).constData());
            errno = error;
            return -1;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

ExportFile::ExportFile(const QString& path) : path_(resolved(path)) {
    if (QFileInfo(path_).isDir())
        throw Error(QStringLiteral("无法写出“%1”：这是一个文件夹").arg(QDir::toNativeSeparators(path)));
    const int fd = createBeside(path_, temporary_);
    if (fd < 0)
        throw failure(errno);
    output_ = std::make_unique<FileOutput>(fd);
}

ExportFile::~ExportFile() {
    if (!temporary_.isEmpty()) {
        output_.reset();
        ::unlink(QFile::encodeName(temporary_).constData());
    }
}

void ExportFile::write(const QByteArray& bytes) {
    if (output_->write(bytes) != bytes.size())
        throw failure(output_->failure());
}

void ExportFile::checkWrites() const {
    if (output_->failure() != 0)
        throw failure(output_->failure());
}

void ExportFile::commit() {
    if (const int error = output_->finish(true))
        throw failure(error);
    if (::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(path_).constData()) != 0)
        throw failure(errno);
    temporary_.clear();
    DurableFiles::syncFolder(QFileInfo(path_).absolutePath());
}

Error ExportFile::failure(int error) const {
    return Error(
        QStringLiteral("无法写出“%1”：%2").arg(QDir::toNativeSeparators(path_), SystemReason::of(error)));
}

} // namespace koravel
