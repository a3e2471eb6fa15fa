// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace koravel {

// File steps whose outcome must survive a crash or a power cut: data reaches the disk before a
// rename makes it visible, and a rename is itself made durable by syncing its folder. Each
// throws Error with the system's reason.
class DurableFiles {
public:
    static void syncFile(const QString& path);
    // A folder that cannot be opened for reading (write-only permission), or on a file system
    // that cannot sync folders, is left as it is: nothing more can be done for it.
    static void syncFolder(const QString& folder);
    // The folder that holds `file`: what makes the file's new name durable after a rename.
    static void syncFolderOf(const QString& file);

    // Renames within one folder, replacing what `to` names.
    static void renameReplacing(const QString& from, const QString& to);
    // Renames within one folder unless something is at `to` already; returns false then.
    static bool renameIfFree(const QString& from, const QString& to);

    // Writes a small file whole under a temporary name, syncs it and renames it into place.
    static void writeWhole(const QString& path, const QByteArray& bytes);

    // Removes a file; a file that is not there is no error.
    static void remove(const QString& path);
};

} // namespace koravel
