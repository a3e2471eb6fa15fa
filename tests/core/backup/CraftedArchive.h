// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace koravel::test {

// Archives made member by member, as a damaged or hostile file would be made.
using Members = QList<QPair<QString, QByteArray>>;

// The members of an archive, in the order it holds them.
Members readMembers(const QString& archive);

// The permission bits each member carries for unzip, in the order the archive holds them.
QList<QPair<QString, quint32>> memberPermissions(const QString& archive);

// Writes the members, deflated, into a new archive.
void writeArchive(const QString& archive, const Members& members);

// The manifest of `members` made to match their tree.xml and Database.dat again after a change.
QByteArray resealedManifest(const Members& members);

// Makes the archive's headers declare `bytes` as the uncompressed size of a member, whatever it
// really holds.
void declareSize(const QString& archive, const QString& member, quint32 bytes);

// Renames a member in the archive's headers to a name of the same length, even to a name
// another member has, which no archive tool would write.
void renameMember(const QString& archive, const QString& from, const QString& to);

} // namespace koravel::test
