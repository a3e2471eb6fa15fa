// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/backup/ArchiveLimits.h"
#include "core/backup/ArchiveManifest.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace koravel {

// A backup archive taken apart and checked. The archive must hold tree.xml, Database.dat,
// manifest.json and, when the manifest lists it, missing.txt (no other name, no folder, no path),
// each declared within the limits and at the size the manifest records, all of which is checked
// before anything is extracted. tree.xml and Database.dat are then extracted into a folder, never
// past the manifest's sizes, and must match its sizes and SHA-256 sums; the database must pass
// PRAGMA integrity_check, the tree must parse, and the catalogue's items, pictures and IDs
// without a record must be those the manifest counts (and missing.txt lists).
//
// The extracted files are removed with the object unless keepFiles() was called.
class CheckedArchive {
public:
    // Extracts into `folder` as `prefix` followed by the member's name, replacing a file of that
    // name; the files are new and readable by their owner only. Problems of the archive are
    // collected in problems(); a failure to write the folder, or a folder without room for the
    // files, throws Error, and ProgressCancelled is thrown when the progress answers false; the
    // extracted files are removed in either case.
    CheckedArchive(const QString& archive, const QString& folder, const QString& prefix,
                   const ArchiveLimits& limits, const Progress& progress);
    ~CheckedArchive();
    CheckedArchive(const CheckedArchive&) = delete;
    CheckedArchive& operator=(const CheckedArchive&) = delete;

    // In Chinese; empty when the archive is sound.
    const QStringList& problems() const { return problems_; }
    // The manifest, once it was read.
    const std::optional<ArchiveManifest>& manifest() const { return manifest_; }

    QString treePath() const;
    QString databasePath() const;

    void keepFiles() { keep_ = true; }

    // Only the manifest, read without extracting anything, for showing what an archive holds
    // before it is restored. Throws Error with the problem when the archive's directory or its
    // manifest is not sound, or when they disagree.
    static ArchiveManifest readManifest(const QString& archive, const ArchiveLimits& limits = {});

private:
    void checkAll(const QString& archive, const ArchiveLimits& limits, const Progress& progress);
    void removeFiles() const;

    QString folder_;
    QString prefix_;
    QStringList problems_;
    std::optional<ArchiveManifest> manifest_;
    bool keep_ = false;
};

} // namespace koravel
