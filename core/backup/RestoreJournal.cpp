// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/RestoreJournal.h"

#include "core/Error.h"
#include "core/backup/ArchiveMembers.h"
#include "core/files/DurableFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

// Swaps tree.xml and Database.dat for restored copies by renames within one folder, with a journal
// file deciding what an interruption means. The copies must already lie there under newPrefix()
// when replace() writes the journal and calls rollForward(). While the journal exists,
// completeInterrupted() finishes the swap by running rollForward() again; without it, the copies
// are dropped and the present files stay. The replaced files wait under oldPrefix() until the
// journal is gone, then are deleted unless a keep prefix has renamed them.
QString journalName() {
    return QStringLiteral(".koravel-restore");
}

QString oldPrefix() {
    return QStringLiteral(".restore-old-");
}

// What SQLite may keep beside Database.dat. They belong to the present database and go aside
// with it: a journal left by an interrupted write must never be applied to the restored file.
QStringList databaseCompanions() {
    const QString database = ArchiveMembers::database();
    return {database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
            database + QStringLiteral("-shm")};
}

QStringList presentNames() {
    return QStringList{ArchiveMembers::tree(), ArchiveMembers::database()} + databaseCompanions();
}

// QFileInfo::exists() follows links and is false for a dangling one, which still occupies the
// name; hence the second test.
bool exists(const QDir& folder, const QString& name) {
    return QFileInfo::exists(folder.filePath(name)) || QFileInfo(folder.filePath(name)).isSymLink();
}

void moveAside(const QDir& folder, const QString& name) {
    if (exists(folder, name))
        DurableFiles::renameReplacing(folder.filePath(name), folder.filePath(oldPrefix() + name));
}

// Takes the restored files into place, from wherever an earlier run stopped. Each step is a
// rename, and a step already taken is skipped, so running it again after any interruption ends
// in the same state.
QStringList rollForward(const QDir& folder, const QString& keepPrefix, const std::function<void()>& step) {
    // completeInterrupted() passes an empty function, and calling one would throw.
    const auto stepped = [&] {
        if (step)
            step();
    };
    const QString tree = ArchiveMembers::tree();
    const QString database = ArchiveMembers::database();
    // Only while the restored database still waits: once it is in place, a journal or WAL beside
    // it may be its own. The companions go before the database, so no interruption leaves the
    // restored file next to the old ones.
    if (exists(folder, RestoreJournal::newPrefix() + database)) {
        for (const QString& companion : databaseCompanions()) {
            moveAside(folder, companion);
            stepped();
        }
    }
    for (const QString& name : {tree, database}) {
        const QString restored = RestoreJournal::newPrefix() + name;
        if (!exists(folder, restored))
            continue;
        // After a stop between the two renames, the earlier file already lies under oldPrefix()
        // and must not be overwritten. A rerun then goes straight to the second rename; for a name
        // whose restored copy is gone, both were done.
        if (!exists(folder, oldPrefix() + name))
            moveAside(folder, name);
        stepped();
        DurableFiles::renameReplacing(folder.filePath(restored), folder.filePath(name));
        stepped();
    }
    DurableFiles::syncFolder(folder.path());
    stepped();

    QStringList kept;
    if (!keepPrefix.isEmpty()) {
        // On a rerun, files that already have their keep name are skipped, so the list holds only
        // those renamed by this run.
        for (const QString& name : presentNames()) {
            if (!exists(folder, oldPrefix() + name))
                continue;
            DurableFiles::renameReplacing(folder.filePath(oldPrefix() + name),
                                          folder.filePath(keepPrefix + name));
            kept << folder.filePath(keepPrefix + name);
            stepped();
        }
        DurableFiles::syncFolder(folder.path());
    }
    // Goes only after the renames are synced, since it is what lets an interrupted swap be
    // finished. From here on, files under oldPrefix() are mere leftovers.
    DurableFiles::remove(folder.filePath(journalName()));
    DurableFiles::syncFolder(folder.path());
    stepped();
    for (const QString& name : presentNames())
        DurableFiles::remove(folder.filePath(oldPrefix() + name));
    return kept;
}

// A rerun takes the prefix from the journal because restore() builds it from the current time: a
// new one would spread one collection's files over two prefixes.
QString keepPrefixOf(const QDir& folder) {
    QFile file(folder.filePath(journalName()));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取恢复记录“%1”：%2")
                        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    const QJsonObject journal = QJsonDocument::fromJson(file.readAll()).object();
    return journal.value(QStringLiteral("keep")).toString();
}

} // namespace

QStringList RestoreJournal::replace(const QString& folderPath, const QString& keepPrefix,
                                    const std::function<void()>& step) {
    const QDir folder(folderPath);
    const QJsonObject journal{{QStringLiteral("step"), QStringLiteral("replace")},
                              {QStringLiteral("keep"), keepPrefix}};
    // The point of no return: a stop before this write is rolled back, a stop after it is
    // completed.
    DurableFiles::writeWhole(folder.filePath(journalName()),
                             QJsonDocument(journal).toJson(QJsonDocument::Compact));
    if (step)
        step();
    return rollForward(folder, keepPrefix, step);
}

RestoreJournal::Recovery RestoreJournal::completeInterrupted(const QString& folderPath) {
    const QDir folder(folderPath);
    // The journal is written whole under this name and renamed into place; a copy cut short
    // is only ever found under it.
    DurableFiles::remove(folder.filePath(journalName() + QStringLiteral(".new")));
    if (exists(folder, journalName())) {
        rollForward(folder, keepPrefixOf(folder), {});
        return Recovery::Completed;
    }
    // Without a journal no present file was moved, so dropping the restored copies brings back the
    // state before.
    bool rolledBack = false;
    for (const QString& name : {ArchiveMembers::tree(), ArchiveMembers::database()}) {
        if (exists(folder, newPrefix() + name)) {
            DurableFiles::remove(folder.filePath(newPrefix() + name));
            rolledBack = true;
        }
    }
    // Left by a run that stopped after removing its journal; clearing them alone still counts as
    // NothingToDo.
    for (const QString& name : presentNames())
        DurableFiles::remove(folder.filePath(oldPrefix() + name));
    return rolledBack ? Recovery::RolledBack : Recovery::NothingToDo;
}

bool RestoreJournal::leftFiles(const QString& folderPath) {
    const QDir folder(folderPath);
    if (isHalfDone(folderPath) || exists(folder, journalName() + QStringLiteral(".new")))
        return true;
    for (const QString& name : presentNames()) {
        if (exists(folder, newPrefix() + name) || exists(folder, oldPrefix() + name))
            return true;
    }
    return false;
}

// While this is true, the folder may hold the restored database beside the earlier tree.xml, or
// the reverse.
bool RestoreJournal::isHalfDone(const QString& folderPath) {
    return exists(QDir(folderPath), journalName());
}

} // namespace koravel
