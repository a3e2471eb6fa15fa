// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/SystemErrorText.h"

#include <cerrno>

namespace koravel {

// Maps an errno value to a short Chinese reason through a single switch, with no state and no call
// to the C library. Codes that call for the same explanation share a text, and the rest fall
// through to a generic one.
QString SystemErrorText::of(int error) {
    switch (error) {
    case ENOSPC:
        return QStringLiteral("磁盘已满");
    case EDQUOT:
        return QStringLiteral("超出了磁盘配额");
    case EFBIG:
        return QStringLiteral("文件超出了系统允许的大小");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case EIO:
        return QStringLiteral("磁盘读写出错");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR:
        return QStringLiteral("路径中有一段不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EEXIST:
        return QStringLiteral("文件已存在");
    case ELOOP:
        return QStringLiteral("符号链接层数太多");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被占用");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENOMEM:
        return QStringLiteral("内存不够");
    case EXDEV:
        return QStringLiteral("不能在两个磁盘之间改名");
    // The number is the only clue kept for an unlisted code: on Linux, ENOTEMPTY gives 39 in the
    // brackets.
    default:
        return QStringLiteral("系统错误（错误号 %1）").arg(error);
    }
}

} // namespace koravel
