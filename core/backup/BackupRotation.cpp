// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/BackupRotation.h"

#include <algorithm>

namespace koravel {

// Sorts the archives newest first, then walks them once, counting the day's backups and the others
// apart, each against `kept`.
QStringList BackupRotation::toRemove(std::vector<Archive> archives) {
    std::sort(archives.begin(), archives.end(),
              [](const Archive& a, const Archive& b) { return b.stamp < a.stamp; });
    const auto newestGood =
        std::find_if(archives.begin(), archives.end(), [](const Archive& a) { return a.good; });
    QStringList removed;
    int days = 0;
    int others = 0;
    QDate lastDay;
    for (auto archive = archives.begin(); archive != archives.end(); ++archive) {
        bool keep = false;
        if (!archive->daily) {
            keep = ++others <= kept;
        } else if (archive->stamp.time.date() != lastDay) {
            // Newest first, a further daily archive with the date `lastDay` is an older one of
            // that day: `keep` stays false and `days` does not grow.
            lastDay = archive->stamp.time.date();
            keep = ++days <= kept;
        }
        if (!keep && archive != newestGood)
            removed << archive->fileName;
    }
    return removed;
}

} // namespace koravel
