// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/CollectionBackup.h"

#include "core/Error.h"
#include "core/backup/ArchiveManifest.h"
#include "core/backup/ArchiveMembers.h"
#include "core/backup/ArchiveNames.h"
#include "core/backup/ArchiveWriter.h"
#include "core/backup/CatalogueItems.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionCheck.h"
#include "core/backup/DatabaseFiles.h"
#include "core/backup/MissingIdsList.h"
#include "core/files/DurableFiles.h"
#include "core/files/ProcessFiles.h"
#include "core/files/RunFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <functional>

namespace koravel {
namespace {

// Numbered names of one second before the folder is taken to be unusable.
constexpr int kMostSequences = 1000;

// Holds the whole tree in memory, so that the manifest's size and sum and the archived member all
// come from the same bytes.
QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll() returns whatever it got before a failure, so a read cut short can be told from a
    // complete one only by the file's error state.
    if (file.error() != QFileDevice::NoError)
        throw Error(
            QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

// Lets the hash read from the open file piece by piece, so a large database need not fit in
// memory. The result is lowercase hex, the form CheckedArchive compares with.
QByteArray sha256OfFile(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        throw Error(
            QStringLiteral("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return hash.result().toHex();
}

// A file beside the target that the backup removes whatever happens, unless it takes the target's
// name; named after this run, so that a later run removes it if this one is killed (ProcessFiles).
std::unique_ptr<QTemporaryFile> scratchFile(const QString& folder, const QString& suffix) {
    auto file = std::make_unique<QTemporaryFile>(ProcessFiles::fileTemplate(folder, suffix));
    if (!file->open())
        throw Error(QStringLiteral("无法在“%1”中写入备份：%2")
                        .arg(QDir::toNativeSeparators(folder), file->errorString()));
    file->close();
    return file;
}

// The bytes of tree.xml in a file of their own, to be counted as they are archived.
std::unique_ptr<RunFile> copyOfTree(const QString& folder, const QByteArray& tree) {
    try {
        auto copy = std::make_unique<RunFile>(folder, QStringLiteral(".xml"), 0600);
        copy->write(tree);
        return copy;
    } catch (const Error& error) {
        throw Error(QStringLiteral("无法在“%1”中写入备份：%2")
                        .arg(QDir::toNativeSeparators(folder), error.message()));
    }
}

// The items of tree.xml, read from the copy of its bytes. What is wrong with the copy is wrong with
// tree.xml, which the user knows: the error names it.
std::set<int> idsOfCopy(const RunFile& copy, const QString& treeFile) {
    try {
        return CatalogueItems::idsOfFile(copy.path());
    } catch (const Error& error) {
        throw Error(QString(error.message())
                        .replace(QDir::toNativeSeparators(copy.path()), QDir::toNativeSeparators(treeFile)));
    }
}

// Qt::ISODate prints a local time without its offset. Setting the offset explicitly keeps the
// clock time and adds it: 10:00:00 at 28800 seconds east of UTC ends in "10:00:00+08:00".
QString isoNow(const QDateTime& now) {
    QDateTime withOffset = now;
    withOffset.setOffsetFromUtc(now.offsetFromUtc());
    return withOffset.toString(Qt::ISODate);
}

QString sizeText(qint64 bytes) {
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

// At its fullest the backup's folder holds the copy of the database beside the archive being
// written (the database, stored, and the catalogue, deflated), and later that archive beside the
// two files its check extracts. Twice the two files bound both.
void demandRoom(const QString& folder, const QString& treeFile, const QString& databaseFile,
                const ArchiveLimits& limits) {
    const qint64 needed =
        2 * (QFileInfo(treeFile).size() + QFileInfo(databaseFile).size()) + limits.spareBytes;
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    if (available >= 0 && available < needed)
        throw Error(
            QStringLiteral("无法备份：“%1”所在的磁盘空间不够：备份收藏并检查备份需要 %2，只有 %3 可用")
                .arg(QDir::toNativeSeparators(folder), sizeText(needed), sizeText(available)));
}

ArchiveManifest::Member memberOf(const QByteArray& bytes) {
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()};
}

// The archive checked as a restore would check it, in a folder of its own beside it.
void checkArchive(const QString& archive, const QString& folder, const ArchiveLimits& limits,
                  const Progress& progress) {
    const QTemporaryDir checkFolder(ProcessFiles::folderTemplate(folder, QStringLiteral("check")));
    if (!checkFolder.isValid())
        throw Error(QStringLiteral("无法在“%1”中检查备份：%2")
                        .arg(QDir::toNativeSeparators(folder), checkFolder.errorString()));
    QStringList problems;
    try {
        const CheckedArchive check(archive, checkFolder.path(), QString(), limits, progress);
        problems = check.problems();
    } catch (const Error& error) {
        throw Error(QStringLiteral("写好的备份无法检查，已删除：%1").arg(error.message()));
    }
    if (!problems.isEmpty())
        throw Error(QStringLiteral("备份未通过检查，已删除：%1").arg(problems.join(QStringLiteral("；"))));
}

// Gives the checked archive its name and returns the name.
using Placing = std::function<QString(const QString& temporary, const QDateTime& made)>;

std::optional<BackupResult> backUp(const QString& collectionFolder, const QString& folder,
                                   const Placing& place, const Progress& progress,
                                   const BackupOptions& options) {
    const QDir collection(collectionFolder);
    const QString treeFile = collection.absoluteFilePath(ArchiveMembers::tree());
    const QString databaseFile = collection.absoluteFilePath(ArchiveMembers::database());
    for (const QString& file : {treeFile, databaseFile}) {
        if (!QFileInfo(file).isFile())
            throw Error(QStringLiteral("无法备份：收藏文件夹中没有“%1”").arg(QDir::toNativeSeparators(file)));
    }
    demandRoom(folder, treeFile, databaseFile, options.limits);
    const QDateTime made = QDateTime::currentDateTime();
    try {
        // tree.xml first, in one read: a save replaces the file whole, so the bytes are those of
        // one save, and are counted from a copy of their own rather than read again. A database
        // copied after it holds every record it names, an item being added written first.
        const QByteArray tree = readWhole(treeFile);
        std::unique_ptr<RunFile> treeCopy = copyOfTree(folder, tree);
        const std::unique_ptr<QTemporaryFile> snapshot = scratchFile(folder, QStringLiteral(".db"));
        DatabaseFiles::copy(databaseFile, snapshot->fileName(), progressStage(progress, 0.0, 0.25));

        CollectionContent content;
        try {
            const std::set<int> ids = idsOfCopy(*treeCopy, treeFile);
            const SqliteDatabase db = DatabaseFiles::openForReading(snapshot->fileName());
            content = CollectionCheck::count(ids, db.get());
        } catch (const Error& error) {
            throw Error(QStringLiteral("无法备份：%1").arg(error.message()));
        }
        // Counted: its room goes to the archive and its check (demandRoom).
        treeCopy.reset();
        const QByteArray missingIds = MissingIdsList::text(content.missing);
        ArchiveManifest manifest;
        manifest.created = isoNow(made);
        manifest.content = {content.items, content.pictures, qint64(content.missing.size())};
        manifest.tree = memberOf(tree);
        manifest.database = {QFileInfo(snapshot->fileName()).size(), sha256OfFile(snapshot->fileName())};
        if (!content.missing.empty())
            manifest.missingIds = memberOf(missingIds);
        manifest.daily = options.daily;

        const std::unique_ptr<QTemporaryFile> archive = scratchFile(folder, QStringLiteral(".part"));
        ArchiveWriter::write(archive->fileName(), tree, snapshot->fileName(), missingIds, manifest.toJson(),
                             progressStage(progress, 0.25, 0.6));
        snapshot->remove();
        DurableFiles::syncFile(archive->fileName());
        checkArchive(archive->fileName(), folder, options.limits, progressStage(progress, 0.6, 1.0));
        DurableFiles::syncFolder(folder);
        const QString placed = place(archive->fileName(), made);
        archive->setAutoRemove(false);
        DurableFiles::syncFolder(folder);
        return BackupResult{placed, manifest.content.items, manifest.content.pictures,
                            QFileInfo(placed).size()};
    } catch (const ProgressCancelled&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<BackupResult> CollectionBackup::toFolder(const QString& collectionFolder, const QString& folder,
                                                       const Progress& progress,
                                                       const BackupOptions& options) {
    const QString target = QDir(folder).absolutePath();
    if (!QDir().mkpath(target))
        throw Error(QStringLiteral("无法建立备份文件夹“%1”").arg(QDir::toNativeSeparators(target)));
    return backUp(
        collectionFolder, target,
        [&](const QString& temporary, const QDateTime& made) {
            for (int sequence = 1; sequence <= kMostSequences; ++sequence) {
                const QString candidate = QDir(target).filePath(ArchiveNames::name(made, sequence));
                if (DurableFiles::renameIfFree(temporary, candidate))
                    return candidate;
            }
            throw Error(QStringLiteral("无法在“%1”中给备份取名").arg(QDir::toNativeSeparators(target)));
        },
        progress, options);
}

std::optional<BackupResult> CollectionBackup::toFile(const QString& collectionFolder, const QString& archive,
                                                     const Progress& progress, const BackupOptions& options) {
    const QFileInfo target(archive);
    if (target.isDir())
        throw Error(QStringLiteral("无法备份到“%1”：这是一个文件夹").arg(QDir::toNativeSeparators(archive)));
    if (!target.absoluteDir().exists())
        throw Error(QStringLiteral("无法备份到“%1”：文件夹不存在").arg(QDir::toNativeSeparators(archive)));
    const QString path = target.absoluteFilePath();
    return backUp(
        collectionFolder, target.absolutePath(),
        [&](const QString& temporary, const QDateTime&) {
            DurableFiles::renameReplacing(temporary, path);
            return path;
        },
        progress, options);
}

} // namespace koravel
