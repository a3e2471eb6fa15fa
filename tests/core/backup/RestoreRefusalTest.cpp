// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"
#include "tests/core/backup/CraftedArchive.h"

#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "tests/support/core/ErrorOf.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace koravel {
namespace {

// Makes a sound backup, spoils it in one particular way and checks that the restore refuses it
// with a message naming that problem, leaving the collection and the safety folder as they were.
// Each HostileArchive changes the members in memory, and may also patch the written file or
// tighten the limits; the patch must come after writeArchive() because it edits the finished
// archive. InflatedDatabase follows the extracted file's size through the progress reports. The
// last two tests demand more free space than a disk has and check the wording of the refusal.
QByteArray& memberBytes(test::Members& members, const char* name) {
    // The returned reference points into the list, so it must not be used after a member is added
    // or removed.
    for (auto& [memberName, bytes] : members) {
        if (memberName == QLatin1String(name))
            return bytes;
    }
    throw std::runtime_error("no such member");
}

void reseal(test::Members& members) {
    memberBytes(members, "manifest.json") = test::resealedManifest(members);
}

// Makes the manifest count `count` items without a record, listed in missing.txt as `listed`
// (no member when `listed` is null) under the size and sum of `recorded`.
void listMissing(test::Members& members, int count, const char* listed, const QByteArray& recorded) {
    QJsonObject manifest = QJsonDocument::fromJson(memberBytes(members, "manifest.json")).object();
    manifest[QStringLiteral("missing")] = count;
    // toObject() gives a copy, so the changed object is put back into the manifest below.
    QJsonObject files = manifest[QStringLiteral("files")].toObject();
    // The record describes `recorded`, whatever is really listed. With "8\n" listed and "7\n"
    // recorded both are 2 bytes long, so only the SHA-256 tells them apart.
    files[QStringLiteral("missing.txt")] = QJsonObject{
        {QStringLiteral("bytes"), recorded.size()},
        {QStringLiteral("sha256"),
         QString::fromLatin1(QCryptographicHash::hash(recorded, QCryptographicHash::Sha256).toHex())}};
    manifest[QStringLiteral("files")] = files;
    memberBytes(members, "manifest.json") = QJsonDocument(manifest).toJson();
    // A backup holds tree.xml, Database.dat and manifest.json at 0, 1 and 2; inserting at 2 keeps
    // the manifest last.
    if (listed != nullptr)
        members.insert(2, {QStringLiteral("missing.txt"), QByteArray(listed)});
}

// An archive that a restore must refuse, made from a sound backup of the sample collection.
struct HostileArchive {
    const char* what;
    // Called without a check, so a case that changes no member still needs an empty function here,
    // while `patch` may be left unset.
    std::function<void(test::Members&)> change;
    // The refusal names this.
    const char* problem;
    // Applied to the archive file once written.
    std::function<void(const QString&)> patch = {};
    // Passed to the restore as they are; a case sets them when its archive is refused for its size
    // or for want of room.
    ArchiveLimits limits = {};
};

class RestoreRefusal : public test::BackupFixture, public testing::WithParamInterface<HostileArchive> {};

// The refusal comes before anything changes: the collection keeps its files and bytes, no
// safety backup is made, and nothing of the restore is left in the folder.
TEST_P(RestoreRefusal, LeavesEverythingAsItWas) {
    // Goes to a folder of its own, because `backups` serves as the safety folder below and must
    // still be empty at the end.
    const std::optional<BackupResult> sound =
        CollectionBackup::toFolder(collection, root.file(QStringLiteral("made")));
    ASSERT_TRUE(sound);
    test::Members members = test::readMembers(sound->archive);
    GetParam().change(members);
    const QString hostile = root.file(QStringLiteral("hostile.zip"));
    test::writeArchive(hostile, members);
    if (GetParam().patch)
        GetParam().patch(hostile);

    // Recorded once the archive is ready, so a difference found afterwards is the restore's doing.
    const QStringList entries = test::entriesOf(collection);
    const QByteArray treeBytes = test::fileBytes(tree());
    const QByteArray databaseBytes = test::fileBytes(database());
    // The empty braces stand for no progress callback.
    const QString message = test::errorOf(
        [&] { CollectionRestore::restore(hostile, collection, backups, {}, GetParam().limits); });

    EXPECT_TRUE(message.startsWith(QStringLiteral("无法从备份"))) << message.toStdString();
    // The prefix above is shared by the cases; this text shows that the intended check refused the
    // archive and not some other one.
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().problem))) << message.toStdString();
    EXPECT_EQ(test::entriesOf(collection), entries);
    EXPECT_EQ(test::fileBytes(tree()), treeBytes);
    EXPECT_EQ(test::fileBytes(database()), databaseBytes);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

// As if the disk were nearly full: what the restore needs leaves less than this free.
ArchiveLimits hugeSpare() {
    ArchiveLimits limits;
    // 2^60 bytes, more than a real disk has free. The cast comes first because the shift would
    // overflow an int.
    limits.spareBytes = qint64(1) << 60;
    return limits;
}

ArchiveLimits smallDatabaseLimit() {
    ArchiveLimits limits;
    // 16 MB, below the 64 MB that the ZipBomb case puts into Database.dat.
    limits.databaseBytes = qint64(16) << 20;
    return limits;
}

INSTANTIATE_TEST_SUITE_P(
    Restore, RestoreRefusal,
    testing::Values(
        HostileArchive{"DamagedDatabase",
                       [](test::Members& m) {
                           QByteArray& db = memberBytes(m, "Database.dat");
                           // Flips bits in every 97th byte from 16384 up to the last 4096 bytes,
                           // which stay intact like the beginning. XOR with a nonzero value
                           // changes each byte it touches. The database must be larger than 20480
                           // bytes for the loop to do anything.
                           for (qsizetype at = 4 * 4096; at < db.size() - 4096; at += 97)
                               db[at] = static_cast<char>(db[at] ^ 0x5A);
                           // Makes sizes and sums agree with the damaged bytes, so the damage has
                           // to be found in the database itself.
                           reseal(m);
                       },
                       "损坏"},
        HostileArchive{"MissingDatabase", [](test::Members& m) { m.removeAt(1); }, "缺少“Database.dat”"},
        HostileArchive{"MissingManifest", [](test::Members& m) { m.removeAt(2); }, "缺少“manifest.json”"},
        HostileArchive{"ManifestCountsMore",
                       [](test::Members& m) {
                           QJsonObject manifest =
                               QJsonDocument::fromJson(memberBytes(m, "manifest.json")).object();
                           // The recorded sizes and sums stay true, so only counting the items
                           // reveals the difference.
                           manifest[QStringLiteral("items")] = manifest[QStringLiteral("items")].toInt() + 1;
                           memberBytes(m, "manifest.json") = QJsonDocument(manifest).toJson();
                       },
                       "与清单记录的"},
        HostileArchive{"TreeChangedAfterTheManifest",
                       [](test::Members& m) {
                           QByteArray& tree = memberBytes(m, "tree.xml");
                           // Overwrites a byte instead of adding one: the size still agrees and
                           // the checksum alone gives the change away.
                           tree[tree.size() - 2] = ' ';
                       },
                       "“tree.xml”与清单记录的大小或 SHA-256 校验和不符"},
        HostileArchive{"TreeOfAnotherSizeThanTheManifestRecords",
                       [](test::Members& m) { memberBytes(m, "tree.xml").append("<!-- -->"); },
                       "“tree.xml”声明解压后有"},
        HostileArchive{"ManifestNotJson",
                       [](test::Members& m) { memberBytes(m, "manifest.json") = "{items"; },
                       "不是有效的 JSON"},
        HostileArchive{"NameLeavingTheFolder",
                       [](test::Members& m) {
                           // The three proper members stay as they were, so the extra name is the
                           // only ground for refusal.
                           m.append({QStringLiteral("../tree.xml"), "<x/>"});
                       },
                       "不属于备份的成员“../tree.xml”"},
        HostileArchive{"AbsoluteName",
                       [](test::Members& m) {
                           m.append({QStringLiteral("/tmp/Database.dat"), "x"});
                       },
                       "不属于备份的成员“/tmp/Database.dat”"},
        HostileArchive{"MemberInAFolder",
                       [](test::Members& m) { m[0].first = QStringLiteral("sub/tree.xml"); },
                       "不属于备份的成员“sub/tree.xml”"},
        HostileArchive{"MemberTwice",
                       [](test::Members& m) {
                           // Added under another name of the same length, with the same content as
                           // the real tree.xml, so that once renamed the repeated name is all that
                           // is wrong.
                           m.append({QStringLiteral("tree.xmm"), m[0].second});
                       },
                       "重名",
                       [](const QString& archive) {
                           test::renameMember(archive, QStringLiteral("tree.xmm"),
                                              QStringLiteral("tree.xml"));
                       }},
        HostileArchive{"ZipBomb",
                       [](test::Members& m) {
                           // 67108864 zero bytes, which deflate to a small fraction of that.
                           // Resealing makes the manifest agree with them, which leaves the limit
                           // of 16 MB as the reason to refuse.
                           memberBytes(m, "Database.dat") = QByteArray(qsizetype(64) << 20, '\0');
                           reseal(m);
                       },
                       "超过了",
                       {},
                       smallDatabaseLimit()},
        HostileArchive{
            "SizeDeclaredTooSmall",
            [](test::Members& m) { memberBytes(m, "tree.xml").append(QByteArray(1 << 20, ' ')); }, "tree.xml",
            [](const QString& archive) { test::declareSize(archive, QStringLiteral("tree.xml"), 100); }},
        HostileArchive{"MissingIdsListLeftOut", [](test::Members& m) { listMissing(m, 1, nullptr, "7\n"); },
                       "缺少“missing.txt”"},
        HostileArchive{"MissingIdsListChanged", [](test::Members& m) { listMissing(m, 1, "8\n", "7\n"); },
                       "“missing.txt”与清单记录的大小或 SHA-256 校验和不符"},
        HostileArchive{"MissingIdsOfAnotherCatalogue",
                       [](test::Members& m) { listMissing(m, 1, "7\n", "7\n"); },
                       "备份中有 0 个缺记录的藏品（编号 无），与清单记录的 1 个不符"},
        HostileArchive{"MissingIdsListNotInTheManifest",
                       [](test::Members& m) {
                           // The manifest is left alone, so it has no entry for this member.
                           m.insert(2, {QStringLiteral("missing.txt"), "7\n"});
                       },
                       "清单没有列出的成员“missing.txt”"},
        HostileArchive{"ManifestOfAFormatToCome",
                       [](test::Members& m) {
                           QJsonObject manifest =
                               QJsonDocument::fromJson(memberBytes(m, "manifest.json")).object();
                           // Only the format number changes; the rest of the manifest still fits
                           // the members.
                           manifest[QStringLiteral("format")] = 3;
                           memberBytes(m, "manifest.json") = QJsonDocument(manifest).toJson();
                       },
                       "格式"},
        HostileArchive{"MoreThanTheDiskHolds", [](test::Members&) {}, "磁盘空间不够", {}, hugeSpare()},
        HostileArchive{"NotAZipFile", [](test::Members&) {}, "不是 ZIP",
                       [](const QString& archive) { test::writeFileBytes(archive, QByteArray(5000, 'z')); }}),
    [](const testing::TestParamInfo<HostileArchive>& test) { return std::string(test.param.what); });

QString megabytes(qint64 bytes) {
    // Must match the way the messages write sizes: units of 1024 * 1024 bytes and one decimal, so
    // 1572864 bytes give "1.5 MB".
    return QStringLiteral("%1 MB").arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

// A Database.dat that expands to 64 MB where the manifest records the size of the real one; its
// headers either tell the truth about the 64 MB or repeat the manifest's size.
class InflatedDatabase : public test::BackupFixture, public testing::WithParamInterface<bool> {};

// It is refused, and never more of it reaches the disk than the manifest records: a small archive
// cannot fill the disk before it is found out.
TEST_P(InflatedDatabase, IsRefusedWithoutExtractingMoreThanTheManifestRecords) {
    const std::optional<BackupResult> sound =
        CollectionBackup::toFolder(collection, root.file(QStringLiteral("made")));
    ASSERT_TRUE(sound);
    test::Members members = test::readMembers(sound->archive);
    // Read before the bytes are replaced. The manifest is not resealed, so it goes on recording
    // this size.
    const qint64 recorded = memberBytes(members, "Database.dat").size();
    memberBytes(members, "Database.dat") = QByteArray(qsizetype(64) << 20, '\0');
    const QString hostile = root.file(QStringLiteral("hostile.zip"));
    test::writeArchive(hostile, members);
    const bool headersRepeatTheManifest = GetParam();
    // With false the headers declare 67108864 bytes, which contradicts the manifest openly; with
    // true they agree with it, and the excess shows only while the data is being unpacked.
    if (headersRepeatTheManifest)
        test::declareSize(hostile, QStringLiteral("Database.dat"), quint32(recorded));

    const QStringList entries = test::entriesOf(collection);
    // The name under which the restore unpacks the database beside the real one; its size is
    // sampled at each progress report.
    const QString extracted = QDir(collection).filePath(QStringLiteral(".restore-new-Database.dat"));
    qint64 largest = 0;
    const QString message = test::errorOf([&] {
        CollectionRestore::restore(hostile, collection, backups, [&](double) {
            // A new QFileInfo each time, because one that is kept may answer from its cache. A
            // file that does not exist counts as 0.
            largest = std::max(largest, QFileInfo(extracted).size());
            return true;
        });
    });
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法从备份"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("“Database.dat”"))) << message.toStdString();
    EXPECT_LE(largest, recorded);
    // Headers that tell the truth can be compared with the manifest before unpacking, so not a
    // byte may be written. Otherwise some unpacking is allowed, up to the recorded size.
    if (!headersRepeatTheManifest) {
        EXPECT_EQ(largest, 0) << "extracted before the sizes were compared";
    }
    EXPECT_EQ(test::entriesOf(collection), entries);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Restore, InflatedDatabase, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& test) {
                             // testing::Bool() runs the test with false and with true; these are
                             // the names of the two.
                             return std::string(test.param ? "HeadersRepeatingTheManifest"
                                                           : "HeadersTellingTheTruth");
                         });

using test::BackupFixture;

// A disk without room says so, with the room needed (the files extracted and a small margin, no
// more) and the room free, and where.
TEST_F(BackupFixture, ARestoreWithoutRoomSaysWhatItNeedsAndWhere) {
    const std::optional<BackupResult> backup =
        CollectionBackup::toFolder(collection, root.file(QStringLiteral("made")));
    ASSERT_TRUE(backup);
    ArchiveLimits limits;
    // 2^50 bytes is 1073741824.0 MB, so the refusal is certain, yet the sizes of the two files
    // still count in the figure expected below.
    limits.spareBytes = qint64(1) << 50;
    const QString message =
        test::errorOf([&] { CollectionRestore::restore(backup->archive, collection, backups, {}, limits); });
    // A restore asks for room for each file once, plus the spare.
    const qint64 needed = test::fileBytes(tree()).size() + QFileInfo(database()).size() + limits.spareBytes;
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法从备份"))) << message.toStdString();
    EXPECT_TRUE(
        message.contains(QStringLiteral("“%1”所在的磁盘空间不够").arg(QDir::toNativeSeparators(collection))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("需要 %1，只有").arg(megabytes(needed))))
        << message.toStdString();
    // The amount free is not compared, since it depends on the machine and the moment; only the
    // words around it are.
    EXPECT_TRUE(message.endsWith(QStringLiteral("可用"))) << message.toStdString();
}

// A backup that would not fit is refused before it writes anything, saying so: it was not made
// for want of room, not because the collection or the archive was at fault.
TEST_F(BackupFixture, ABackupWithoutRoomSaysWhatItNeedsAndWhere) {
    BackupOptions options;
    options.limits.spareBytes = qint64(1) << 50;
    int progressed = 0;
    const QString message = test::errorOf([&] {
        CollectionBackup::toFolder(
            collection, backups,
            [&](double) {
                // Counts the reports and lets the backup go on, so a count of 0 means it was
                // refused before the first one.
                ++progressed;
                return true;
            },
            options);
    });
    const qint64 needed =
        2 * (test::fileBytes(tree()).size() + QFileInfo(database()).size()) + options.limits.spareBytes;
    // Names the folder the archive would go to, where the restore's message names the
    // collection's.
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法备份：“%1”所在的磁盘空间不够")
                                       .arg(QDir::toNativeSeparators(QDir(backups).absolutePath()))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("需要 %1，只有").arg(megabytes(needed))))
        << message.toStdString();
    // This wording belongs to a backup that failed its check, which would be the wrong reason
    // here.
    EXPECT_FALSE(message.contains(QStringLiteral("未通过检查"))) << message.toStdString();
    EXPECT_EQ(progressed, 0);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

} // namespace
} // namespace koravel
