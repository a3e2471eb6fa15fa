// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/CollectionChanges.h"

#include <QDir>
#include <QFileInfo>

namespace koravel {

CollectionChanges::CollectionChanges(const QString& folder) : folder_(folder), start_(now()) {}

bool CollectionChanges::changed() const {
    return now() != start_;
}

std::array<CollectionChanges::Signature, 2> CollectionChanges::now() const {
    std::array<Signature, 2> files;
    const QString names[] = {QStringLiteral("tree.xml"), QStringLiteral("Database.dat")};
    for (std::size_t at = 0; at < files.size(); ++at) {
        const QFileInfo file(QDir(folder_).filePath(names[at]));
        if (file.exists())
            files[at] = {file.size(), file.fileTime(QFileDevice::FileModificationTime)};
    }
    return files;
}

} // namespace koravel
