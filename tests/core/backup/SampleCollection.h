// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace koravel::test {

// What a sample collection holds.
struct SampleSpec {
    int items = 12;
    int picturesEach = 2;
    int pictureBytes = 3000;
    // Records that no catalogue node names, as deleting items leaves them.
    int orphans = 3;
    // Changes the records and picture bytes, so that two samples differ.
    unsigned seed = 1;
};

// Makes tree.xml and Database.dat in `folder`: the items in two categories of the catalogue,
// their records and pictures (random bytes) in a new collection database, and the orphans.
// Records get the IDs 1, 2, … in order; the items come first.
void makeCollection(const QString& folder, const SampleSpec& spec = {});

// Every row of collinfo, pic and picpreview, each as one line of its values (blobs as their
// bytes), for telling whether two databases hold the same.
QList<QByteArray> tableRows(const QString& databasePath);

// Runs statements on a connection of its own.
void runSql(const QString& databasePath, const QString& sql);

QByteArray fileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// The names of every file and folder in `folder`, hidden ones included, sorted.
QStringList entriesOf(const QString& folder);

// Overwrites the middle of the database's pages with garbage, so that the file still opens but
// fails PRAGMA integrity_check.
void damageDatabase(const QString& databasePath);

} // namespace koravel::test
