// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace koravel {

// The backup taken before a change that replaces or removes much at once (an import, say): into
// the automatic backups' folder (BackupSettings::automaticFolder), under a progress window the
// user may cancel. Gives the archive; nullopt when the user cancelled, and then the change must
// not go on. Throws Error when the backup fails, which must stop the change too.
class SafetyBackup {
public:
    static std::optional<QString> take(const QString& collectionFolder, QWidget* parent);
};

} // namespace koravel
