// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace koravel {

// The text form of a category path: the names from the root down, "/" between them; a "/" in a
// name is written "\/" and a "\" as "\\", so that every list of names has one text and back.
class CategoryPath {
public:
    static QString join(const QStringList& names);
    // The names of a path; empty for an empty path. A "\" before any other character, or at the
    // end, stands for itself.
    static QStringList split(const QString& path);
};

} // namespace koravel
