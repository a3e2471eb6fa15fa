// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/CollectionChanges.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace koravel {

CollectionChanges::CollectionChanges(const QString& folder, std::function<qint64()> rowsChanged)
    : folder_(folder), rowsChanged_(std::move(rowsChanged)), treeAtStart_(treeSum()),
      rowsAtStart_(rowsChanged_()) {}

bool CollectionChanges::changed() const {
    return noted_ || rowsChanged_() != rowsAtStart_ || treeSum() != treeAtStart_;
}

QByteArray CollectionChanges::treeSum() const {
    QFile tree(QDir(folder_).filePath(QStringLiteral("tree.xml")));
    QCryptographicHash sum(QCryptographicHash::Sha256);
    // Only a regular file is read: a named pipe in its place would never end.
    if (QFileInfo(tree).isFile() && tree.open(QIODevice::ReadOnly) && sum.addData(&tree))
        return sum.result();
    return {};
}

} // namespace koravel
