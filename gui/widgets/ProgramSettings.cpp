// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/ProgramSettings.h"

namespace koravel {

// Opens the settings by fixed names, so they do not depend on setApplicationName().
QSettings programSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Koravel"),
                     QStringLiteral("Koravel"));
}

} // namespace koravel
