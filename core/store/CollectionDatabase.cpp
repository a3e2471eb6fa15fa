// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/CollectionDatabase.h"

#include "core/collection/StartupFolder.h"
#include "core/database/DatabaseFileCreator.h"
#include "core/store/CollectionSchema.h"

namespace koravel {

// Gives the path of the collection database and has a missing one created from the schema script,
// leaving the file work to DatabaseFileCreator.
QString CollectionDatabase::path() {
    return StartupFolder::file(QStringLiteral("Database.dat"));
}

bool CollectionDatabase::createIfMissing(const QString& path) {
    return DatabaseFileCreator::createIfMissing(path, CollectionSchema::script());
}

} // namespace koravel
