// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/OrphansCommand.h"

#include "cli/Finished.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/BackupJson.h"
#include "core/backup/CatalogueItems.h"
#include "core/backup/OrphanRecords.h"
#include "core/collection/CollectionLock.h"

#include <QDir>

namespace koravel::cli {
namespace {

// Lists the database records that no catalogue node refers to and, with --purge, removes them
// after a backup. The handler opens the collection for reading or for writing, collects the IDs
// used in tree.xml, and gives them to OrphanRecords to find the rest. The records are printed
// here, as JSON or as tab-separated fields, before any is removed, so the output also tells what a
// purge took away.
void show(Invocation& call, const std::vector<OrphanRecord>& orphans) {
    for (const OrphanRecord& orphan : orphans) {
        if (call.hasOption(QStringLiteral("--json")))
            call.console().printJson(BackupJson::of(orphan));
        else
            call.console().print(QStringLiteral("%1\t%2\t%3\t%4")
                                     .arg(orphan.id)
                                     .arg(orphan.name)
                                     .arg(orphan.pictures)
                                     .arg(orphan.deleted));
    }
}

} // namespace

// The handler copies keyPath because it is run after this function has returned.
Command orphansCommand(const QString& keyPath) {
    return {
        QStringLiteral("orphans"),
        QStringLiteral("FOLDER [--purge] [--json]"),
        QStringLiteral(
            "列出目录中已没有的藏品记录（删除藏品或分类后留在数据库中的）：编号、名称、图片数、删除时间；"
            "--purge 先备份，再彻底删除它们和它们的图片"),
        QStringLiteral(
            "Lists the records no node of the catalogue refers to (left in the database by deleting "
            "items or categories): ID, name, pictures, time deleted; --purge backs the collection "
            "up, then removes them with their pictures"),
        1,
        {QStringLiteral("--purge"), QStringLiteral("--json")},
        [keyPath](Invocation& call) {
            const QString folder = call.arguments().first();
            const QString database = QDir(folder).filePath(QStringLiteral("Database.dat"));
            const bool purging = call.hasOption(QStringLiteral("--purge"));
            // Declared outside the branches so that a purge keeps the lock from before the listing
            // until the handler ends; the tree and the records are then read under the same lock
            // as the removal. It stays null for a plain listing.
            std::unique_ptr<CollectionLock> lock;
            if (purging) {
                // Settles a restore and asks for the password itself, which is why only the other
                // branch calls readyToRead and admit.
                lock = call.openForWriting(folder, keyPath);
            } else {
                call.readyToRead(folder);
                call.admit(database, keyPath);
            }
            // Read only after a restore has been settled, since IDs from an outdated tree would
            // make records in use look like orphans.
            const std::set<int> treeIds =
                CatalogueItems::idsOfFile(QDir(folder).filePath(QStringLiteral("tree.xml")));
            const std::vector<OrphanRecord> orphans = OrphanRecords::list(database, treeIds);
            show(call, orphans);
            // A purge that finds nothing ends here, without making a backup.
            if (!purging || orphans.empty())
                return ExitCode::Done;
            std::vector<int> ids;
            for (const OrphanRecord& orphan : orphans)
                ids.push_back(orphan.id);
            // The purge is given both the IDs in use and the ones just listed. Its result is the
            // backup's path; finished turns an empty result into an error, so success is never
            // reported without one.
            const QString backup =
                finished(OrphanRecords::purge(folder, treeIds, ids, AutomaticBackups::defaultFolder(folder)));
            // Goes through complain rather than print, which keeps the listing, and above all the
            // JSON, free of this message.
            call.console().complain(QStringLiteral("已彻底删除 %1 条记录；删除前的备份 / %1 records removed; "
                                                   "the backup before: %2")
                                        .arg(orphans.size())
                                        .arg(QDir::toNativeSeparators(backup)));
            return ExitCode::Done;
        },
    };
}

} // namespace koravel::cli
