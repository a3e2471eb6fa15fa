// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/CheckedArchive.h"

#include "core/Error.h"
#include "core/backup/ArchiveMembers.h"
#include "core/backup/CollectionCheck.h"
#include "core/backup/MissingIdsList.h"
#include "core/backup/ZipHandles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <zip.h>

#include <map>

namespace koravel {
namespace {

// Takes a backup archive apart in stages, each resting on the one before: openMembers vets the
// directory, readManifestMember holds it against the manifest, and checkAll extracts, hashes and
// passes the files to CollectionCheck. A problem that ends the checks travels as a Refusal, which
// the constructor records in problems_ and readManifest turns into an Error. Mismatches found once
// extraction has begun are added to problems_ directly, so several can be reported together.
// Errors of the destination folder and cancelling leave the constructor as exceptions.
constexpr qint64 kChunkBytes = qint64(1) << 20;

// Why zip_open refused a file. It refuses an archive that names one member twice, which could
// otherwise hand out either copy.
QString openFailure(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return QStringLiteral("这不是 ZIP 压缩文件");
    case ZIP_ER_INCONS:
        return QStringLiteral("压缩文件的内部结构前后矛盾，已损坏");
    case ZIP_ER_EXISTS:
        return QStringLiteral("压缩文件中有重名的成员");
    case ZIP_ER_NOENT:
        return QStringLiteral("文件不存在");
    default:
        return zipErrorText(code);
    }
}

// The unit is 1024 * 1024 bytes: 1572864 bytes read as "1.5 MB".
QString sizeText(qint64 bytes) {
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

// Where a member lies in the archive and what its headers say about it.
struct MemberEntry {
    zip_uint64_t index = 0;
    qint64 declaredBytes = 0;
    bool encrypted = false;
};

// Raised while the archive is read; ends the checks with one problem.
struct Refusal {
    QString problem;
};

// Streams one member through `sink`, never past `limit` bytes: a member that yields more is
// refused as soon as it does, whatever its headers say.
void streamMember(zip* archive, const QString& name, const MemberEntry& entry, qint64 limit,
                  const std::function<void(const char*, qint64)>& sink) {
    if (entry.encrypted)
        throw Refusal{QStringLiteral("备份文件中的“%1”已加密，本程序不读加密的备份").arg(name)};
    const ZipMember member(zip_fopen_index(archive, entry.index, 0));
    if (!member)
        throw Refusal{QStringLiteral("无法读取备份文件中的“%1”：%2")
                          .arg(name, QString::fromUtf8(zip_strerror(archive)))};
    // The buffer may start uninitialized because only the first `got` bytes of it are ever handed
    // to `sink`.
    QByteArray buffer(kChunkBytes, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t got =
            zip_fread(member.get(), buffer.data(), static_cast<zip_uint64_t>(buffer.size()));
        if (got < 0)
            throw Refusal{
                QStringLiteral("备份文件中的“%1”已损坏：%2")
                    .arg(name, QString::fromUtf8(zip_error_strerror(zip_file_get_error(member.get()))))};
        // Zero is the end of the member. One that ends before `limit` is not refused here:
        // checkAll compares the exact size itself.
        if (got == 0)
            return;
        total += got;
        // Tested before `sink` sees the piece. With a limit of 1500000 and two full reads of
        // 1048576 bytes, the first is passed on, and the second brings the total to 2097152 and is
        // refused whole.
        if (total > limit)
            throw Refusal{
                QStringLiteral("备份文件中的“%1”解压后比它声明的大小还大，备份文件已损坏或是被人有意构造的")
                    .arg(name)};
        sink(buffer.constData(), got);
    }
}

qint64 limitOf(const ArchiveLimits& limits, const QString& name) {
    if (name == ArchiveMembers::tree())
        return limits.treeBytes;
    if (name == ArchiveMembers::database())
        return limits.databaseBytes;
    if (name == ArchiveMembers::missingIds())
        return limits.missingIdsBytes;
    return limits.manifestBytes;
}

// The indexes in `entries` mean something only for this open archive, so the two are kept and
// moved together.
struct OpenedArchive {
    ZipArchive archive;
    std::map<QString, MemberEntry> entries;
};

// Opens the archive and reads its directory: the members of a backup and no other, each declared
// within its limit.
OpenedArchive openMembers(const QString& archivePath, const ArchiveLimits& limits) {
    int openError = 0;
    // ZIP_CHECKCONS has libzip compare the archive's headers with each other on opening and fail
    // if they disagree; ZIP_RDONLY rules out changes to the user's file.
    OpenedArchive opened{ZipArchive(zip_open(QFile::encodeName(archivePath).constData(),
                                             ZIP_RDONLY | ZIP_CHECKCONS, &openError)),
                         {}};
    if (!opened.archive) {
        throw Refusal{QStringLiteral("无法打开备份文件“%1”：%2")
                          .arg(QDir::toNativeSeparators(archivePath), openFailure(openError))};
    }
    zip* archive = opened.archive.get();
    std::map<QString, MemberEntry>& entries = opened.entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The name is taken as stored, without libzip guessing its encoding. The `valid` bits must
        // be tested because libzip marks there which fields it filled in; a size without its bit
        // says nothing.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW, &stat) != 0 ||
            (stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
            throw Refusal{QStringLiteral("备份文件的目录已损坏")};
        const QString name = QString::fromUtf8(stat.name);
        // Names must match exactly, so a path such as "../tree.xml" ends here, as does a folder
        // entry.
        if (!ArchiveMembers::all().contains(name))
            throw Refusal{QStringLiteral("备份文件中有不属于备份的成员“%1”").arg(name)};
        const bool encrypted =
            (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE;
        // A size too large for qint64 is held at INT64_MAX. A plain cast could turn it negative,
        // and it would then pass the limit test below.
        entries[name] =
            MemberEntry{static_cast<zip_uint64_t>(index),
                        stat.size > zip_uint64_t(INT64_MAX) ? INT64_MAX : qint64(stat.size), encrypted};
    }
    for (const QString& name : ArchiveMembers::required()) {
        // The later `entries.at` calls for the manifest, the tree and the database count on this
        // test; without it a missing member would surface as std::out_of_range instead of a
        // Refusal.
        if (!entries.contains(name))
            throw Refusal{QStringLiteral("备份文件中缺少“%1”").arg(name)};
    }
    for (const auto& [name, entry] : entries) {
        if (entry.declaredBytes > limitOf(limits, name))
            throw Refusal{
                QStringLiteral("备份文件中的“%1”声明解压后有 %2，超过了 %3 的上限，不像是本程序写的备份")
                    .arg(name, sizeText(entry.declaredBytes), sizeText(limitOf(limits, name)))};
    }
    return opened;
}

// The size of a member as the manifest records it; nullopt for a member the manifest does not list.
std::optional<qint64> recordedBytes(const ArchiveManifest& manifest, const QString& name) {
    if (name == ArchiveMembers::tree())
        return manifest.tree.bytes;
    if (name == ArchiveMembers::database())
        return manifest.database.bytes;
    // The name alone is not enough: when the manifest has no entry for this member the result is
    // nullopt, and readManifestMember refuses the member as unlisted.
    if (name == ArchiveMembers::missingIds() && manifest.missingIds)
        return manifest.missingIds->bytes;
    return std::nullopt;
}

// Reads the manifest, then holds the directory against it, so that nothing is extracted from a
// member whose headers promise another size than the manifest records (a small archive that
// expands into gigabytes is refused here, before a byte is written).
ArchiveManifest readManifestMember(const OpenedArchive& opened, const ArchiveLimits& limits) {
    QByteArray json;
    const MemberEntry& entry = opened.entries.at(ArchiveMembers::manifest());
    // The manifest is collected in memory, so its declared size, already held to the limit by
    // openMembers, also bounds what is unpacked.
    streamMember(opened.archive.get(), ArchiveMembers::manifest(), entry,
                 std::min(entry.declaredBytes, limits.manifestBytes),
                 [&](const char* data, qint64 size) { json.append(data, size); });
    QString problem;
    std::optional<ArchiveManifest> manifest = ArchiveManifest::fromJson(json, problem);
    if (!manifest)
        throw Refusal{problem};
    // Only the manifest tells whether this member has to be present. Settling it here lets
    // checkAll look the entry up without a test of its own.
    if (manifest->missingIds && !opened.entries.contains(ArchiveMembers::missingIds()))
        throw Refusal{QStringLiteral("备份文件中缺少“%1”").arg(ArchiveMembers::missingIds())};
    for (const auto& [name, member] : opened.entries) {
        // The manifest does not record its own size; without this skip recordedBytes would give
        // nullopt for it and every archive would be refused.
        if (name == ArchiveMembers::manifest())
            continue;
        const std::optional<qint64> recorded = recordedBytes(*manifest, name);
        if (!recorded)
            throw Refusal{QStringLiteral("备份文件中有清单没有列出的成员“%1”").arg(name)};
        if (member.declaredBytes != *recorded)
            throw Refusal{QStringLiteral("备份文件中的“%1”声明解压后有 %2 字节，清单记录的却是 %3 字节，"
                                         "备份文件已损坏或是被人有意构造的")
                              .arg(name)
                              .arg(member.declaredBytes)
                              .arg(*recorded)};
    }
    return *manifest;
}

// toHex gives lowercase digits and the sums are compared as bytes, so a sum written in capitals
// would not match.
QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

// Stops after the directory and the manifest: no checksum of the other members is computed and
// neither the tree nor the database is opened, so success says nothing about their contents.
ArchiveManifest CheckedArchive::readManifest(const QString& archive, const ArchiveLimits& limits) {
    try {
        return readManifestMember(openMembers(archive, limits), limits);
    } catch (const Refusal& refusal) {
        throw Error(refusal.problem);
    }
}

CheckedArchive::CheckedArchive(const QString& archive, const QString& folder, const QString& prefix,
                               const ArchiveLimits& limits, const Progress& progress)
    : folder_(folder), prefix_(prefix) {
    try {
        checkAll(archive, limits, progress);
    } catch (const Refusal& refusal) {
        // The object is still constructed, and manifest() stays empty if the refusal came before
        // the manifest was accepted. Files already extracted are left to the destructor.
        problems_ << refusal.problem;
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the files have to
        // be removed here.
        removeFiles();
        throw;
    }
}

CheckedArchive::~CheckedArchive() {
    if (!keep_)
        removeFiles();
}

QString CheckedArchive::treePath() const {
    return QDir(folder_).filePath(prefix_ + ArchiveMembers::tree());
}

QString CheckedArchive::databasePath() const {
    return QDir(folder_).filePath(prefix_ + ArchiveMembers::database());
}

void CheckedArchive::removeFiles() const {
    QFile::remove(treePath());
    QFile::remove(databasePath());
}

void CheckedArchive::checkAll(const QString& archivePath, const ArchiveLimits& limits,
                              const Progress& progress) {
    const OpenedArchive opened = openMembers(archivePath, limits);
    const ZipArchive& archive = opened.archive;
    const std::map<QString, MemberEntry>& entries = opened.entries;
    manifest_ = readManifestMember(opened, limits);

    // Only tree.xml and Database.dat reach the disk; their sizes are those of the manifest now.
    const qint64 extracted = manifest_->tree.bytes + manifest_->database.bytes;
    const qint64 needed = extracted + limits.spareBytes;
    const qint64 available = QStorageInfo(folder_).bytesAvailable();
    // QStorageInfo gives -1 when it cannot tell the free space; the extraction is then tried
    // anyway.
    if (available >= 0 && available < needed)
        throw Error(QStringLiteral("“%1”所在的磁盘空间不够：解压备份中的 tree.xml 和 Database.dat 需要 %2，"
                                   "只有 %3 可用")
                        .arg(QDir::toNativeSeparators(folder_), sizeText(needed), sizeText(available)));

    // At least 1, so that the progress fraction never has a zero divisor, even if both members are
    // recorded as empty.
    const qint64 totalBytes = std::max<qint64>(1, extracted);
    qint64 doneBytes = 0;
    const auto extract = [&](const QString& name, const QString& path,
                             const ArchiveManifest::Member& expected) {
        // A new file, the owner's alone: it holds the whole collection. Whatever had the name
        // (a file of an earlier run, a link) goes first.
        QFile::remove(path);
        QFile file(path);
        // NewOnly makes the open fail if something has taken the name again since the removal,
        // instead of writing into it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Error(QStringLiteral("无法写入文件“%1”：%2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        qint64 written = 0;
        streamMember(archive.get(), name, entries.at(name), expected.bytes,
                     [&](const char* data, qint64 size) {
                         if (file.write(data, size) != size)
                             throw Error(QStringLiteral("无法写入文件“%1”：%2")
                                             .arg(QDir::toNativeSeparators(path), file.errorString()));
                         hash.addData(QByteArrayView(data, size));
                         written += size;
                         doneBytes += size;
                         // Extraction fills the first 0.8 of the progress over both files
                         // together: with 20 MB of tree and 180 MB of database, the end of the
                         // tree reports 0.8 * 20 / 200 = 0.08.
                         reportProgress(progress, 0.8 * double(doneBytes) / double(totalBytes));
                     });
        // QFile buffers its writes, so a full disk may show only here, after every write call has
        // succeeded.
        if (!file.flush())
            throw Error(QStringLiteral("无法写入文件“%1”：%2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
        // A member that is too long was refused while streaming; this catches one that is too
        // short or altered. The problem is noted rather than thrown, so the next member is still
        // examined.
        if (written != expected.bytes || hash.result().toHex() != expected.sha256)
            problems_ << QStringLiteral("备份文件中的“%1”与清单记录的大小或 SHA-256 校验和不符").arg(name);
    };
    extract(ArchiveMembers::tree(), treePath(), manifest_->tree);
    extract(ArchiveMembers::database(), databasePath(), manifest_->database);
    // This list is only held in memory, bounded by the size in the manifest, which
    // readManifestMember found equal to the declared one.
    if (manifest_->missingIds) {
        QByteArray listed;
        streamMember(archive.get(), ArchiveMembers::missingIds(), entries.at(ArchiveMembers::missingIds()),
                     manifest_->missingIds->bytes,
                     [&](const char* data, qint64 size) { listed.append(data, size); });
        if (listed.size() != manifest_->missingIds->bytes ||
            sha256Hex(listed) != manifest_->missingIds->sha256)
            problems_ << QStringLiteral("备份文件中的“%1”与清单记录的大小或 SHA-256 校验和不符")
                             .arg(ArchiveMembers::missingIds());
    }
    // The contents are examined only when every member matches the manifest; the counts of damaged
    // files would tell nothing more.
    if (!problems_.isEmpty())
        return;

    // Each QFile was closed when `extract` returned, so the check opens complete files by their
    // paths.
    const CollectionCheck::Result check = CollectionCheck::check(treePath(), databasePath());
    reportProgress(progress, 1.0);
    if (!check.problems.isEmpty()) {
        problems_ << check.problems;
        return;
    }
    const ArchiveManifest::Content& expected = manifest_->content;
    if (check.content.items != expected.items || check.content.pictures != expected.pictures)
        problems_ << QStringLiteral("备份中的藏品数和图片数（%1 件，%2 张）与清单记录的（%3 件，%4 张）不符")
                         .arg(check.content.items)
                         .arg(check.content.pictures)
                         .arg(expected.items)
                         .arg(expected.pictures);
    const std::vector<int>& missing = check.content.missing;
    // Format 1 carries the IDs in the manifest itself, and the lists are compared directly.
    // Otherwise the count must agree, and the text rebuilt from the IDs found must have the
    // checksum recorded for missing.txt. A change to what MissingIdsList::text writes would
    // therefore make existing archives with missing records fail. An empty list stops before
    // `missingIds` is dereferenced, since backUp leaves it unset in that case.
    const bool sameMissing = manifest_->format == 1
                                 ? missing == manifest_->listedMissingIds
                                 : qint64(missing.size()) == expected.missing &&
                                       (missing.empty() || sha256Hex(MissingIdsList::text(missing)) ==
                                                               manifest_->missingIds->sha256);
    if (!sameMissing)
        problems_ << QStringLiteral("备份中有 %1 个缺记录的藏品（编号 %2），与清单记录的 %3 个不符")
                         .arg(missing.size())
                         .arg(CollectionCheck::idList(missing))
                         .arg(expected.missing);
}

} // namespace koravel
