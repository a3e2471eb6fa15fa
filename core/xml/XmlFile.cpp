// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlFile.h"

#include "core/files/DurableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace koravel {
namespace {

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

QString XmlFile::notARegularFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isFile() || (!info.exists() && !info.isSymLink()))
        return {};
    if (!info.exists())
        return QStringLiteral("这是一个符号链接，它指向的“%1”不存在").arg(nativePath(info.symLinkTarget()));
    const QString through =
        info.isSymLink() ? QStringLiteral("它指向“%1”，").arg(nativePath(info.symLinkTarget())) : QString();
    if (info.isDir())
        return through + QStringLiteral("这是一个文件夹，不是文件");
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0) {
        if (S_ISFIFO(status.st_mode))
            return through + QStringLiteral("这是一个命名管道，不是文件");
        if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
            return through + QStringLiteral("这是一个设备，不是文件");
        if (S_ISSOCK(status.st_mode))
            return through + QStringLiteral("这是一个套接字，不是文件");
    }
    return through + QStringLiteral("这不是普通文件");
}

Error XmlFile::saveError(const QString& path, const QString& reason) {
    return Error(QStringLiteral("无法保存“%1”：%2").arg(nativePath(path), reason));
}

void XmlFile::replace(const QString& path, const QByteArray& bytes) {
    // QSaveFile would put its new file in the place of anything there, a device node a symbolic
    // link points at included, and would make a file wherever a dangling link points: only a
    // regular file is ever replaced, and a link is written through only to one that exists.
    if (const QString wrong = notARegularFile(path); !wrong.isEmpty())
        throw saveError(path, wrong);

    // QSaveFile writes a temporary file beside the target, flushes it to disk and renames it over
    // the target only on commit; it also refuses a target that exists and is not writable. The
    // new file gets the permissions of the one it replaces, and otherwise would get those of the
    // umask (readable by everyone, mostly): a new one is its owner's alone, before a byte is in it.
    const bool replacing = QFileInfo::exists(path);
    QSaveFile file(path);
    // Unbuffered, so that a failing write reports the system's reason rather than a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw saveError(path, file.errorString());
    if (!replacing && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw saveError(path, reason);
    }
    // A short write (the disk filling up) is followed by another, which reports why it failed.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            throw saveError(path, reason);
        }
        written += count;
    }
    if (!file.commit())
        throw saveError(path, file.errorString());
    // The new file took the place of the old one in the folder of the file itself, which is not
    // the folder of the path when that is a link.
    const QString written = QFileInfo(path).canonicalFilePath();
    DurableFiles::syncFolderOf(written.isEmpty() ? path : written);
}

} // namespace koravel
