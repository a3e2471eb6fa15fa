// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace koravel {

// The names of the three members of a backup archive; an archive holds these and nothing else.
class ArchiveMembers {
public:
    static QString tree() { return QStringLiteral("tree.xml"); }
    static QString database() { return QStringLiteral("Database.dat"); }
    static QString manifest() { return QStringLiteral("manifest.json"); }
    static QStringList all() { return {tree(), database(), manifest()}; }
};

} // namespace koravel
