// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/CategoryPath.h"

namespace koravel {

// Turns a list of names into one escaped path text and back. Backslashes are doubled before
// slashes are escaped, since in the other order the backslash put before a slash would be doubled
// itself. The names a/b and c become a\/b/c, which split() reads back as the same two names.
QString CategoryPath::join(const QStringList& names) {
    QStringList escaped;
    for (QString name : names)
        escaped << name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                       .replace(QLatin1Char('/'), QStringLiteral("\\/"));
    return escaped.join(QLatin1Char('/'));
}

QStringList CategoryPath::split(const QString& path) {
    if (path.isEmpty())
        return {};
    // Characters are added to the last name, so the list starts with an empty one; "a/" gives "a"
    // and an empty name.
    QStringList names{QString()};
    for (qsizetype at = 0; at < path.size(); ++at) {
        const QChar c = path[at];
        const bool escape = c == QLatin1Char('\\') && at + 1 < path.size() &&
                            (path[at + 1] == QLatin1Char('/') || path[at + 1] == QLatin1Char('\\'));
        if (escape)
            names.back() += path[++at];
        else if (c == QLatin1Char('/'))
            names << QString();
        else
            names.back() += c;
    }
    return names;
}

} // namespace koravel
