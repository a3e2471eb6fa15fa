// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/backup/ArchiveNames.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace koravel {

// The policy of the automatic backups, as a plain function over the archives of one folder. The
// program makes the day's backup each time it closes after changes, so that the day's last
// change is always in one; a later one of the same day takes the place of the earlier. The
// folder also holds the backups taken before a change (a restore, an import, a purge, a
// compacting), those the user asked for, and those of older programs, none of which is marked
// as the day's: they never stand in for the day's backup, and keep their own ten.
class BackupRotation {
public:
    static constexpr int kept = 10;

    struct Archive {
        QString fileName;
        ArchiveNames::Stamp stamp;
        // Whether the archive reads as a backup (AutomaticBackups::archivesIn).
        bool good = true;
        // Whether its manifest marks it as the day's backup.
        bool daily = false;
    };

    // The file names to remove: of the day's backups, all but the newest of each day and then
    // all but those of the `kept` newest days; of the other archives, all but the `kept` newest;
    // never the newest good archive of the folder.
    static QStringList toRemove(std::vector<Archive> archives);
};

} // namespace koravel
