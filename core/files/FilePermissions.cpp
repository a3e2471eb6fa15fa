// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/FilePermissions.h"

#include "core/Error.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace koravel {

// Sets the permission bits of one file by path, taking them from another path when stat can read
// it and otherwise using owner read and write, 0600.
void FilePermissions::takeOver(const QString& file, const QString& replaced) {
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat status {};
    // Masking drops the file type and set-ID bits: 0100640 becomes 0640. Any stat failure keeps
    // the default.
    if (::stat(QFile::encodeName(replaced).constData(), &status) == 0)
        mode = status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    if (::chmod(QFile::encodeName(file).constData(), mode) != 0)
        throw Error(QStringLiteral("无法设置文件“%1”的权限：%2")
                        .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace koravel
