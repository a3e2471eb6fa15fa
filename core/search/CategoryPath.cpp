/*
 * Turns a list of names into one text and such a text into names: join() writes a backslash before
 * each slash inside a name, and split() takes that pair as part of the name, any other slash as a
 * separator.
 */
#include "core/search/CategoryPath.h"

namespace koravel {

QString CategoryPath::join(const QStringList& names) {
    QStringList escaped;
    escaped.reserve(names.size());
    for (QString name : names)
        escaped << name.replace(u'/', QStringLiteral("\\/"));
    return escaped.join(u'/');
}

QStringList CategoryPath::split(const QString& path) {
    if (path.isEmpty())
        return {};
    QStringList names;
    QString name;
    for (qsizetype at = 0; at < path.size(); ++at) {
        const QChar c = path.at(at);
        // A backslash before anything else is an ordinary character and is kept.
        if (c == u'\\' && at + 1 < path.size() && path.at(at + 1) == u'/') {
            name.append(u'/');
            ++at;
        } else if (c == u'/') {
            names << name;
            name.clear();
        } else {
            name.append(c);
        }
    }
    // The last name has no slash after it; "a/" gives "a" and an empty name.
    names << name;
    return names;
}

} // namespace koravel
