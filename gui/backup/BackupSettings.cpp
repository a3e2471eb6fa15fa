// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/BackupSettings.h"

#include "core/backup/AutomaticBackups.h"
#include "gui/application/ProgramSettings.h"

#include <QCryptographicHash>
#include <QDir>

namespace koravel {
namespace {

// Keeps two kinds of backup folder in the program's settings, reading or writing them anew at each
// call. The chosen folder is a single entry shared by all collections; an automatic folder has an
// entry per collection, which its reader and its writer both find through automaticKey().
const QString chosenKey = QStringLiteral("backup/chosenFolder");

// The collection's own key: its folder's path, hashed, as a settings key cannot hold a path.
QString automaticKey(const QString& collectionFolder) {
    // An absolute, cleaned path gives one key for different spellings of a folder: "/a/b", "/a/b/"
    // and "/a/x/../b" hash alike. A collection that is moved gets a new key, and so the default
    // folder again.
    const QByteArray path = QDir::cleanPath(QDir(collectionFolder).absolutePath()).toUtf8();
    return QStringLiteral("backup/automaticFolders/") +
           QLatin1String(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

QString BackupSettings::chosenFolder() {
    return programSettings().value(chosenKey).toString();
}

void BackupSettings::setChosenFolder(const QString& folder) {
    programSettings().setValue(chosenKey, folder);
}

QString BackupSettings::automaticFolder(const QString& collectionFolder) {
    const QString named = programSettings().value(automaticKey(collectionFolder)).toString();
    // An empty value counts as no entry.
    return named.isEmpty() ? AutomaticBackups::defaultFolder(collectionFolder) : named;
}

void BackupSettings::setAutomaticFolder(const QString& collectionFolder, const QString& folder) {
    QSettings settings = programSettings();
    if (folder.isEmpty())
        settings.remove(automaticKey(collectionFolder));
    else
        settings.setValue(automaticKey(collectionFolder), folder);
}

} // namespace koravel
