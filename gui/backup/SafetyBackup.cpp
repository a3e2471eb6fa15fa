// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/SafetyBackup.h"

#include "core/backup/CollectionBackup.h"
#include "gui/backup/BackupSettings.h"
#include "gui/widgets/ProgressWindow.h"

namespace koravel {

// Runs the backup under a progress window and passes on just the archive's path. The window lives
// until the return, so it is gone before the caller shows anything of its own.
std::optional<QString> SafetyBackup::take(const QString& collectionFolder, QWidget* parent) {
    ProgressWindow window(QStringLiteral("正在备份收藏…"), parent);
    const std::optional<BackupResult> made = CollectionBackup::toFolder(
        collectionFolder, BackupSettings::automaticFolder(collectionFolder), window.progress());
    if (!made)
        return std::nullopt;
    return made->archive;
}

} // namespace koravel
