// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/backup/CollectionContent.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace koravel {

// manifest.json, the third member of a backup archive:
// {"format": 1, "created": ISO-8601, "items", "pictures", "missing": [ID…],
//  "files": {"tree.xml": {"bytes", "sha256"}, "Database.dat": {"bytes", "sha256"}}}.
// "missing" lists the catalogue's item IDs that had no record already in the collection backed
// up, so that a check of the archive can tell a record lost on the way from one that was never
// there.
struct ArchiveManifest {
    struct Member {
        qint64 bytes = 0;
        // Lower-case hexadecimal.
        QByteArray sha256;
    };

    static constexpr int currentFormat = 1;

    int format = currentFormat;
    QString created;
    CollectionContent content;
    Member tree;
    Member database;

    QByteArray toJson() const;

    // The manifest a JSON text holds; nullopt with the reason in `problem` when it is not one.
    static std::optional<ArchiveManifest> fromJson(const QByteArray& json, QString& problem);
};

} // namespace koravel
