#pragma once

#include <QString>

namespace koravel {

// Writes a folder's list of names to disk. A file renamed into place is on disk only once its
// folder is too: before that, a power cut can bring the old name back.
class FolderSync {
public:
    // Syncs the folder that holds `file`. Throws Error with the system's reason.
    static void syncFolderOf(const QString& file);
};

} // namespace koravel
