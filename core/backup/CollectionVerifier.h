// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/backup/ArchiveLimits.h"

#include <QString>
#include <QStringList>

namespace koravel {

// The outcome of a check of a collection or an archive.
struct VerifyReport {
    // In Chinese; empty when everything is sound.
    QStringList problems;
    bool ok() const { return problems.isEmpty(); }
};

// Checks without changing anything.
class CollectionVerifier {
public:
    // A collection folder: tree.xml and Database.dat are there, the database passes
    // PRAGMA integrity_check, the tree parses, and every item ID of the tree has its record.
    static VerifyReport folder(const QString& collectionFolder);

    // A backup archive, as a restore checks it (CheckedArchive), extracting into a temporary
    // folder of the system's. Throws Error when that folder cannot be written or has not the room
    // for the archive's files.
    static VerifyReport archive(const QString& archive, const ArchiveLimits& limits = {});

    // A folder is checked as a collection, anything else as an archive.
    static VerifyReport path(const QString& folderOrArchive);
};

} // namespace koravel
