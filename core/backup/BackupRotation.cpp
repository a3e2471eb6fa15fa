// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/BackupRotation.h"

#include <algorithm>

namespace koravel {

// Decides from names and stamps alone, without touching files, when a backup is due and which
// archives go. Days are compared in local time, as the stamps are written.
bool BackupRotation::isDue(const std::vector<Archive>& archives, const QDateTime& now, bool changed) {
    if (!changed)
        return false;
    const QDate today = now.toLocalTime().date();
    return std::none_of(archives.begin(), archives.end(),
                        [&](const Archive& archive) { return archive.stamp.time.date() == today; });
}

QStringList BackupRotation::toRemove(std::vector<Archive> archives) {
    std::sort(archives.begin(), archives.end(),
              [](const Archive& a, const Archive& b) { return b.stamp < a.stamp; });
    // Newest first after the sort, so the first good one is the newest. With 12 archives and only
    // the oldest good, just the eleventh goes; with none good, both beyond ten go.
    const auto newestGood =
        std::find_if(archives.begin(), archives.end(), [](const Archive& a) { return a.good; });
    QStringList removed;
    for (auto archive = archives.begin(); archive != archives.end(); ++archive) {
        if (archive - archives.begin() >= kept && archive != newestGood)
            removed << archive->fileName;
    }
    return removed;
}

} // namespace koravel
