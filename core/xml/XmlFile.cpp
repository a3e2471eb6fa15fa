// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlFile.h"

#include "core/files/DurableFiles.h"
#include "core/files/RunFile.h"
#include "core/files/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Only a regular file is ever replaced, and a link is written through only to one that
    // exists: nothing is put in the place of a device node a link points at, nor made wherever a
    // dangling link points.
    if (const QString wrong = notARegularFile(path); !wrong.isEmpty())
        throw saveError(path, wrong);
    const QFileInfo info(path);
    const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing {};
    const bool replacing = ::stat(targetName.constData(), &existing) == 0;
    // The folder would let the file be replaced; the user who made it read-only would not.
    if (replacing && ::faccessat(AT_FDCWD, targetName.constData(), W_OK, AT_EACCESS) != 0)
        throw saveError(path, QStringLiteral("文件是只读的"));

    // The new file is written beside the target under a name of this run (RunFile), so that one
    // left by a killed save is found and removed by a later start; it takes the target's place
    // only when complete and on the disk. It gets the permissions of the file it replaces; a new
    // one is its owner's alone (the umask would make it readable by everyone, mostly), before a
    // byte is in it.
    try {
        RunFile file(QFileInfo(target).absolutePath(), QLatin1Char('.') + QFileInfo(target).fileName(), 0600);
        if (replacing && ::fchmod(file.descriptor(), existing.st_mode & 07777) != 0)
            throw Error(SystemReason::of(errno));
        file.write(bytes);
        file.finish();
        file.putInPlaceOf(target);
    } catch (const Error& error) {
        throw saveError(path, error.message());
    }
    // The new file took the place of the old one in the folder of the file itself, which is not
    // the folder of the path when that is a link.
    DurableFiles::syncFolderOf(target);
}

} // namespace koravel
