// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace koravel {

// The names of the members of a backup archive; an archive holds these and nothing else.
class ArchiveMembers {
public:
    static QString tree() { return QStringLiteral("tree.xml"); }
    static QString database() { return QStringLiteral("Database.dat"); }
    static QString manifest() { return QStringLiteral("manifest.json"); }
    // The catalogue's item IDs without a record, when there are any (MissingIdsList).
    static QString missingIds() { return QStringLiteral("missing.txt"); }
    // The members every archive holds.
    static QStringList required() { return {tree(), database(), manifest()}; }
    static QStringList all() { return {tree(), database(), manifest(), missingIds()}; }
};

} // namespace koravel
