// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/BackupSettings.h"

#include "core/backup/AutomaticBackups.h"

#include "gui/widgets/ProgramSettings.h"

namespace koravel {
namespace {

const QString chosenKey = QStringLiteral("backup/chosenFolder");
const QString automaticKey = QStringLiteral("backup/automaticFolder");

} // namespace

QString BackupSettings::chosenFolder() {
    return programSettings().value(chosenKey).toString();
}

void BackupSettings::setChosenFolder(const QString& folder) {
    programSettings().setValue(chosenKey, folder);
}

QString BackupSettings::automaticFolder(const QString& collectionFolder) {
    const QString named = programSettings().value(automaticKey).toString();
    return named.isEmpty() ? AutomaticBackups::defaultFolder(collectionFolder) : named;
}

void BackupSettings::setAutomaticFolder(const QString& folder) {
    programSettings().setValue(automaticKey, folder);
}

} // namespace koravel
