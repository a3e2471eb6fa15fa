// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionVerifier.h"
#include "core/backup/Compaction.h"
#include "core/backup/OrphanRecords.h"

#include <QByteArray>

namespace koravel {

// The --json output of the command-line tool's backup commands: one compact UTF-8 JSON
// document each, amounts as numbers.
class BackupJson {
public:
    // {"archive", "items", "pictures", "bytes"}
    static QByteArray of(const BackupResult& backup);
    // {"ok": bool, "problems": [TEXT]}
    static QByteArray of(const VerifyReport& report);
    // {"before", "after"} in bytes
    static QByteArray of(const Compaction::Result& compaction);
    // {"id", "name", "pictures"}, one line per record
    static QByteArray of(const OrphanRecord& orphan);
};

} // namespace koravel
