// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/backup/CollectionContent.h"
#include "core/database/SqliteHandles.h"

#include <QString>
#include <QStringList>

#include <set>

namespace koravel {

// The checks of a collection's two files, tree.xml and Database.dat, wherever they lie: the
// database passes PRAGMA integrity_check and has its tables, the tree parses, and the content is
// counted.
class CollectionCheck {
public:
    struct Result {
        // In Chinese, as the user reads them. Items without records are not among them: whether
        // they are a problem depends on what the files are compared with.
        QStringList problems;
        CollectionContent content;
    };

    static Result check(const QString& treePath, const QString& databasePath);

    // The content of a catalogue's IDs in an open database; throws Error.
    static CollectionContent count(const std::set<int>& treeIds, sqlite3* db);

    // "目录中有 N 个藏品在数据库中没有记录（编号 …）", listing the first IDs.
    static QString missingRecordsProblem(const std::vector<int>& missing);

    // The first IDs of a list, as the messages show them; "无" for none.
    static QString idList(const std::vector<int>& ids);
};

} // namespace koravel
