// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Error.h"

#include <QByteArray>
#include <QString>

namespace koravel {

// The file side of an XML document: what may be read or replaced, and the replacing itself.
// Nothing here touches a document, so a file can be written on any thread.
class XmlFile {
public:
    // What is wrong with `path` as a file to read or to replace: empty for a regular file (reached
    // directly or through symbolic links) and for nothing at all; otherwise what stands there.
    static QString notARegularFile(const QString& path);

    // "无法保存“path”：reason".
    static Error saveError(const QString& path, const QString& reason);

    // Puts `bytes` in the place of the file. They are written beside it and put in its place only
    // when complete and flushed, so a failed write leaves the old file whole; the folder is synced
    // after that, so that a power cut cannot undo the change of files. The file keeps the
    // permissions of the one it replaces; a new one is readable by its owner only. A symbolic
    // link is written through to the regular file it points at. Throws saveError with the
    // system's reason, and when something other than a regular file is in the way (a folder, a
    // device, a link to either, a dangling link).
    static void replace(const QString& path, const QByteArray& bytes);
};

} // namespace koravel
