// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/CollectionCheck.h"

#include "core/Error.h"
#include "core/backup/CatalogueItems.h"
#include "core/backup/DatabaseFiles.h"

#include <sqlite3.h>

#include <map>

namespace koravel {
namespace {

// A damaged database can report thousands of lines; the first few tell the user enough.
constexpr qsizetype kIntegrityLinesShown = 5;
// idList shows 20 IDs in full, and 21 as the first 20 followed by an ellipsis.
constexpr std::size_t kMissingIdsShown = 20;

} // namespace

// Examines the tree and the database separately, so that an unreadable tree does not hide a
// damaged database. An Error from either becomes a problem in the result. The content stays at
// zero unless the tree was read and both tables exist.
CollectionCheck::Result CollectionCheck::check(const QString& treePath, const QString& databasePath) {
    Result result;
    std::set<int> treeIds;
    // Tells an unreadable tree from one without items, since treeIds is empty in both cases.
    bool treeRead = false;
    try {
        treeIds = CatalogueItems::idsOfFile(treePath);
        treeRead = true;
    } catch (const Error& error) {
        result.problems << QStringLiteral("目录文件 tree.xml 无法读取：%1").arg(error.message());
    }

    try {
        SqliteDatabase db = DatabaseFiles::openForReading(databasePath);
        const QStringList integrity = DatabaseFiles::integrityProblems(db.get());
        if (!integrity.isEmpty()) {
            result.problems << QStringLiteral("数据库 Database.dat 未通过完整性检查：%1")
                                   .arg(integrity.mid(0, kIntegrityLinesShown).join(QStringLiteral("；")));
            // A database that fails the integrity check is not queried any further.
            return result;
        }
        bool tablesThere = true;
        // Runs through both tables even if the first is absent, so that one check reports both.
        for (const QString& table : {QStringLiteral("collinfo"), QStringLiteral("pic")}) {
            if (!DatabaseFiles::hasTable(db.get(), table)) {
                result.problems << QStringLiteral("数据库 Database.dat 中没有 %1 表").arg(table);
                tablesThere = false;
            }
        }
        if (tablesThere && treeRead)
            result.content = count(treeIds, db.get());
    } catch (const Error& error) {
        result.problems << error.message();
    }
    return result;
}

// Goes by the catalogue, not by the records. With tree IDs 1, 2, 3, records 1, 3, 8 and four
// pictures for 1 and two for 8, it gives 2 items, 4 pictures and 2 as missing.
CollectionContent CollectionCheck::count(const std::set<int>& treeIds, sqlite3* db) {
    std::set<qint64> records;
    DatabaseFiles::forEachRow(db, QStringLiteral("SELECT ID FROM collinfo"),
                              [&](sqlite3_stmt* row) { records.insert(sqlite3_column_int64(row, 0)); });
    std::map<qint64, qint64> picturesByItem;
    DatabaseFiles::forEachRow(db, QStringLiteral("SELECT collid, count(*) FROM pic GROUP BY collid"),
                              [&](sqlite3_stmt* row) {
                                  picturesByItem[sqlite3_column_int64(row, 0)] = sqlite3_column_int64(row, 1);
                              });
    CollectionContent content;
    // A std::set is walked in ascending order, which gives `missing` the order that CheckedArchive
    // relies on when it compares the list with the manifest's.
    for (const int id : treeIds) {
        if (!records.contains(id)) {
            content.missing.push_back(id);
            continue;
        }
        ++content.items;
        // An item without rows in pic has no entry in the map and adds nothing.
        if (const auto pictures = picturesByItem.find(id); pictures != picturesByItem.end())
            content.pictures += pictures->second;
    }
    return content;
}

QString CollectionCheck::missingRecordsProblem(const std::vector<int>& missing) {
    return QStringLiteral("目录中有 %1 个藏品在数据库中没有记录（编号 %2）")
        .arg(missing.size())
        .arg(idList(missing));
}

QString CollectionCheck::idList(const std::vector<int>& ids) {
    if (ids.empty())
        return QStringLiteral("无");
    QStringList shown;
    for (std::size_t index = 0; index < ids.size() && index < kMissingIdsShown; ++index)
        shown << QString::number(ids[index]);
    if (ids.size() > kMissingIdsShown)
        shown << QStringLiteral("…");
    return shown.join(QStringLiteral("、"));
}

} // namespace koravel
