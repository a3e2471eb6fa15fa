// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace koravel {

// Turns an errno value into the reason that RunFile throws as its whole error message. The value
// comes in as an argument, so later changes to errno do not affect which text is chosen.
QString SystemReason::of(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("磁盘空间不够");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EFBIG:
        return QStringLiteral("文件太大，超出了磁盘或系统允许的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EROFS:
        return QStringLiteral("所在的文件系统是只读的");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case EIO:
        return QStringLiteral("读写磁盘出错");
    case EEXIST:
        return QStringLiteral("同名的文件已经存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ENOTEMPTY:
        return QStringLiteral("文件夹不是空的");
    // rename() gives this when source and target are on different file systems, so a RunFile must
    // be made on the file system of its target.
    case EXDEV:
        return QStringLiteral("不在同一个文件系统上");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case ELOOP:
        return QStringLiteral("符号链接太多");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被使用");
    case ENOMEM:
        return QStringLiteral("内存不够");
    case ENOLCK:
        return QStringLiteral("无法给文件加锁");
    case ESTALE:
        return QStringLiteral("网络上的文件已失效");
    // The number is filled in before the system's text, so a percent sign within that text is not
    // taken for a placeholder.
    default:
        return QStringLiteral("系统错误 %1（%2）")
            .arg(errorNumber)
            .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
    }
}

} // namespace koravel
