#pragma once

#include <QString>
#include <QStringList>

namespace koravel {

// The form a category is named by outside the program: the names from the root down, root
// included, with "/" between them (藏品目录/瓷器); a "/" inside a name is written "\/".
class CategoryPath {
public:
    static QString join(const QStringList& names);
    // The names of a path; empty for an empty path.
    static QStringList split(const QString& path);
};

} // namespace koravel
