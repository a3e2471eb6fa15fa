// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/exchange/ExportSettings.h"

#include "gui/application/ProgramSettings.h"

#include <QFileInfo>

namespace koravel {
namespace {

// Keeps one folder path in the program settings between exports.
const QString lastFolderKey = QStringLiteral("export/lastFolder");

} // namespace

QString ExportSettings::proposedFolder(const QString& collectionFolder) {
    const QString last = programSettings().value(lastFolderKey).toString();
    return !last.isEmpty() && QFileInfo(last).isDir() ? last : collectionFolder;
}

void ExportSettings::exportedTo(const QString& target) {
    // The folder above the target is stored, for an HTML catalogue too: /b/books leaves /b, so the
    // next catalogue is proposed beside it.
    programSettings().setValue(lastFolderKey, QFileInfo(target).absolutePath());
}

} // namespace koravel
