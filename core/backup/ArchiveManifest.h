// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace koravel {

// manifest.json, the member of a backup archive that says what the archive holds:
// {"format": 2, "created": ISO-8601, "items", "pictures", "missing", "kind": "daily",
//  "files": {"tree.xml": {"bytes", "sha256"}, "Database.dat": {"bytes", "sha256"},
//            "missing.txt": {"bytes", "sha256"}}}.
// "missing" counts the catalogue's item IDs that had no record already in the collection backed
// up, so that a check of the archive can tell a record lost on the way from one that was never
// there; the IDs themselves are in missing.txt (MissingIdsList), which is there only when there
// are any. "kind" is there only for the day's backup the program makes on closing.
//
// Archives of format 1 are read too: the same without "kind" and missing.txt, with "missing" the
// list of IDs itself (or absent for none).
struct ArchiveManifest {
    struct Member {
        qint64 bytes = 0;
        // Lower-case hexadecimal.
        QByteArray sha256;
    };

    struct Content {
        // Distinct item IDs of the catalogue that have a record, and their pictures.
        qint64 items = 0;
        qint64 pictures = 0;
        // Item IDs of the catalogue without a record.
        qint64 missing = 0;
    };

    static constexpr int currentFormat = 2;

    // The format read; toJson() always writes the current one.
    int format = currentFormat;
    QString created;
    Content content;
    Member tree;
    Member database;
    // missing.txt; present exactly when content.missing is not 0, in format 2.
    std::optional<Member> missingIds;
    // Format 1 only: the IDs counted by content.missing, ascending.
    std::vector<int> listedMissingIds;
    // The day's backup, made on closing. Older archives carry no mark and read as not daily.
    bool daily = false;

    QByteArray toJson() const;

    // The manifest a JSON text holds; nullopt with the reason in `problem` when it is not one.
    static std::optional<ArchiveManifest> fromJson(const QByteArray& json, QString& problem);
};

} // namespace koravel
