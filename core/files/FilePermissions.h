// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// The permissions of a collection's files. Its two files hold everything (every record, picture
// and name), so a file the program makes for it is its owner's alone, and a file that takes the
// place of another keeps the permissions the owner gave that one (a folder shared with a group
// on purpose stays shared).
class FilePermissions {
public:
    // Gives `file` the permission bits of the file at `replaced`, or read and write for its owner
    // only when nothing is there. Throws Error with the system's reason.
    static void takeOver(const QString& file, const QString& replaced);
};

} // namespace koravel
