// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace koravel {

// The standard names of backup archives, Koravel-YYYYMMDD-HHMMSS.zip in local time. A second
// archive of the same second is Koravel-YYYYMMDD-HHMMSS-2.zip, and so on, so that no backup
// ever takes the place of another.
class ArchiveNames {
public:
    // The name for a backup made at `time`, with the number `sequence` from 2 on.
    static QString name(const QDateTime& time, int sequence = 1);

    // When a backup was made, as its standard name says, in the order the backups were made.
    struct Stamp {
        QDateTime time;
        int sequence = 1;
        bool operator<(const Stamp& other) const {
            return time != other.time ? time < other.time : sequence < other.sequence;
        }
    };

    // The stamp of a standard name; nullopt for any other file name.
    static std::optional<Stamp> stampOf(const QString& fileName);
};

} // namespace koravel
