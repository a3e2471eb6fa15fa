// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/CollectionChanges.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace koravel {

CollectionChanges::CollectionChanges(const QString& folder) : folder_(folder), start_(now()) {}

bool CollectionChanges::changed() const {
    return now() != start_;
}

CollectionChanges::Signature CollectionChanges::now() const {
    const QDir folder(folder_);
    Signature files;
    QFile tree(folder.filePath(QStringLiteral("tree.xml")));
    QCryptographicHash sum(QCryptographicHash::Sha256);
    // Only a regular file is read: a named pipe in its place would never end.
    if (QFileInfo(tree).isFile() && tree.open(QIODevice::ReadOnly) && sum.addData(&tree))
        files.treeSum = sum.result();
    const QFileInfo database(folder.filePath(QStringLiteral("Database.dat")));
    if (database.exists()) {
        files.databaseSize = database.size();
        files.databaseModified = database.fileTime(QFileDevice::FileModificationTime);
    }
    return files;
}

} // namespace koravel
