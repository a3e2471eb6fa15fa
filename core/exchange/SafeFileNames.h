// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSet>
#include <QString>

namespace koravel {

// File names made from names of any characters, for one folder: no "/" or "\", none of the
// characters Windows refuses (":*?\"<>|"), no control characters, no leading or trailing dots
// and blanks (so never "." or ".."), none of Windows' reserved device names (CON, NUL, COM1, ...),
// short enough for every file system, and unique in the folder without regard to letter case.
class SafeFileNames {
public:
    // A new name for `name` with the extension (without its dot), e.g. "青花瓷瓶.html".
    QString take(const QString& name, const QString& extension);
    // A new name for a file that was stored under `fileName`: only its last part, whatever
    // folders a damaged or hostile record puts before it, cleaned as take() cleans a name, with
    // its extension when that is letters and digits only (else "bin").
    QString takeFileName(const QString& fileName);

private:
    QSet<QString> taken_;
};

} // namespace koravel
