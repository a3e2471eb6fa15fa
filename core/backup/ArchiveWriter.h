// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"

#include <QByteArray>
#include <QString>

namespace koravel {

// Writes a backup archive with libzip: tree.xml, missing.txt (when `missingIds` is not empty) and
// manifest.json from memory, Database.dat from a file. Throws Error when the archive cannot be written,
// ProgressCancelled when the progress answers false; libzip's own temporary file is removed then.
class ArchiveWriter {
public:
    static void write(const QString& archive, const QByteArray& tree, const QString& databaseFile,
                      const QByteArray& missingIds, const QByteArray& manifest, const Progress& progress);
};

} // namespace koravel
