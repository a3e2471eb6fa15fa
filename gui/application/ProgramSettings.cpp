// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/ProgramSettings.h"

#include <QCoreApplication>
#include <QFile>

namespace koravel {
namespace {

QSettings oneFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Koravel"),
                     QStringLiteral("Koravel"));
}

// Earlier versions kept the backup folders and the item table's columns in a second file, the
// application's default settings. Their values move into the one file the first time it is
// opened in a run, unless it has its own already, and the old file goes.
void takeOverTheOldFile() {
    QSettings settings = oneFile();
    QSettings old(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                  QCoreApplication::applicationName());
    if (old.fileName() == settings.fileName() || !QFile::exists(old.fileName()))
        return;
    const QStringList keys = old.allKeys();
    for (const QString& key : keys)
        if (!settings.contains(key))
            settings.setValue(key, old.value(key));
    settings.sync();
    if (settings.status() == QSettings::NoError)
        QFile::remove(old.fileName());
}

} // namespace

QSettings programSettings() {
    static bool oldFileSeen = false;
    if (!oldFileSeen) {
        oldFileSeen = true;
        takeOverTheOldFile();
    }
    return oneFile();
}

} // namespace koravel
