// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/PlacePaths.h"

#include "core/records/StoragePlaces.h"

namespace koravel {

std::unordered_map<qint64, QString> PlacePaths::read(sqlite3* db) {
    // Every place comes after the place it is in.
    std::unordered_map<qint64, QStringList> names;
    for (const StoragePlace& place : StoragePlaces::all(db)) {
        QStringList path = place.parentId == 0 ? QStringList() : names[place.parentId];
        path << place.name;
        names[place.id] = std::move(path);
    }
    std::unordered_map<qint64, QString> paths;
    for (const auto& [id, path] : names)
        paths.emplace(id, StoragePlaces::pathText(path));
    return paths;
}

} // namespace koravel
