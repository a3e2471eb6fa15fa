// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/CollectionVerifier.h"

#include "core/Error.h"
#include "core/backup/ArchiveMembers.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace koravel {

// Reports what is wrong with a collection folder or a backup archive as a list of problems.
// folder() checks the files where they lie, archive() checks copies extracted into a temporary
// folder, and path() picks between the two. Defects go into the report, while an archive check
// that cannot be carried out throws Error.
VerifyReport CollectionVerifier::folder(const QString& collectionFolder) {
    const QDir collection(collectionFolder);
    VerifyReport report;
    for (const QString& name : {ArchiveMembers::tree(), ArchiveMembers::database()}) {
        if (!QFileInfo(collection.filePath(name)).isFile())
            report.problems << QStringLiteral("收藏文件夹“%1”中没有 %2")
                                   .arg(QDir::toNativeSeparators(collection.absolutePath()), name);
    }
    if (!report.ok())
        return report;
    const CollectionCheck::Result check = CollectionCheck::check(
        collection.filePath(ArchiveMembers::tree()), collection.filePath(ArchiveMembers::database()));
    report.problems = check.problems;
    // CollectionCheck leaves missing records out of its problems. In a collection folder they
    // count as one, but are added only when nothing else was found.
    if (check.problems.isEmpty() && !check.content.missing.empty())
        report.problems << CollectionCheck::missingRecordsProblem(check.content.missing);
    return report;
}

VerifyReport CollectionVerifier::archive(const QString& archive, const ArchiveLimits& limits) {
    // Removes itself and the extracted files when the method returns or throws.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw Error(QStringLiteral("无法检查备份：无法建立临时文件夹：%1").arg(scratch.errorString()));
    try {
        const CheckedArchive checked(archive, scratch.path(), QString(), limits, {});
        return VerifyReport{checked.problems()};
    } catch (const Error& error) {
        throw Error(QStringLiteral("无法检查备份：%1").arg(error.message()));
    }
}

VerifyReport CollectionVerifier::path(const QString& folderOrArchive) {
    // A path that does not exist goes to archive() too.
    if (QFileInfo(folderOrArchive).isDir())
        return folder(folderOrArchive);
    return archive(folderOrArchive);
}

} // namespace koravel
