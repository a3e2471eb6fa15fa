// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace koravel {

// How a restore replaces a collection's two files so that, whenever it is cut short, the
// collection is either the one before or the one restored, never a mix.
//
// Before: the restored files lie complete and synced in the collection folder as
// ".restore-new-tree.xml" and ".restore-new-Database.dat". Then a small journal file,
// ".koravel-restore", is written whole and synced: from that moment the restore counts as done,
// and every interruption is completed forward. The present files (and a journal SQLite may have
// beside the database) move aside to ".restore-old-…", the new ones take their names, and the
// journal and the old files are removed. Without a journal, new files found in the folder are
// from a restore cut short before it was decided, and are removed.
class RestoreJournal {
public:
    enum class Recovery { NothingToDo, RolledBack, Completed };

    static QString newPrefix() { return QStringLiteral(".restore-new-"); }

    // Decides the restore and carries it out. When `keepPrefix` is not empty, the present files
    // stay in the folder under that prefix instead of being removed; their paths are returned.
    // `step` is told after each step on the disk. Throws Error; completeInterrupted() finishes
    // what an error left.
    static QStringList replace(const QString& folder, const QString& keepPrefix,
                               const std::function<void()>& step);

    // Completes or rolls back a restore that was interrupted; called before a collection is
    // opened, with the collection lock held: a restore at work in another process leaves the
    // same files. Throws Error when a file cannot be renamed or removed.
    static Recovery completeInterrupted(const QString& folder);

    // Whether a restore left files in the folder for completeInterrupted() to settle, or is at
    // work there.
    static bool leftFiles(const QString& folder);
    // Whether a restore was decided there and is not carried out to its end: tree.xml and
    // Database.dat may be of two collections, or one of them missing, until it is. Without that,
    // the two are those of one collection whatever else a restore left.
    static bool isHalfDone(const QString& folder);
};

} // namespace koravel
