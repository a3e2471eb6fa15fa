// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// The folder the user last exported into, as the settings keep it, so that the next export is
// proposed there.
class ExportSettings {
public:
    // The folder of the last export while it is still a folder, else `collectionFolder`.
    static QString proposedFolder(const QString& collectionFolder);
    // Remembers the folder holding `target`, the file or the HTML catalogue's folder just written.
    static void exportedTo(const QString& target);
};

} // namespace koravel
