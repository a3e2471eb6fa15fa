// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/backup/ArchiveNames.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace koravel {

// The policy of the automatic backups, as plain functions over the archives of one folder: one
// backup a day at most, made when the program closes after changes; the newest ten kept; the
// newest good one never removed, even when it is older than those ten.
class BackupRotation {
public:
    static constexpr int kept = 10;

    struct Archive {
        QString fileName;
        ArchiveNames::Stamp stamp;
        // Whether the archive reads as a backup (BackupFolder::isGood).
        bool good = true;
    };

    // Whether to make an automatic backup now: only after changes, and only when no archive of
    // the folder was made on the same day.
    static bool isDue(const std::vector<Archive>& archives, const QDateTime& now, bool changed);

    // The file names to remove: all but the `kept` newest and the newest good one.
    static QStringList toRemove(std::vector<Archive> archives);
};

} // namespace koravel
