// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace koravel {

// Opens a stored document with the desktop's viewer for its type: its bytes are written to a
// file of its name in a folder of the program's own under the system's temporary folder, which
// lives until the program ends (the viewer may read the file long after the call), and the
// desktop is asked to open that file. Throws Error when the file cannot be written or the
// desktop has no way to open it.
class DocumentOpener {
public:
    static void open(const QString& fileName, const QByteArray& bytes);
};

} // namespace koravel
