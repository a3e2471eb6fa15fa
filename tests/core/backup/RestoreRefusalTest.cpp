// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"
#include "tests/core/backup/CraftedArchive.h"

#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "tests/support/core/ErrorOf.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace koravel {
namespace {

// Checks that a restore refuses each of a list of bad archives and leaves the collection
// untouched. Each case starts from a sound backup read into memory as named members; its change
// edits them, the archive is written out, and an optional patch then alters the finished file. The
// restore must fail with a message naming the problem, and the folder is compared with its state
// before. memberBytes() hands out a reference into the list, which is good only until members are
// added or removed, and throws if the name is absent.
QByteArray& memberBytes(test::Members& members, const char* name) {
    for (auto& [memberName, bytes] : members) {
        if (memberName == QLatin1String(name))
            return bytes;
    }
    throw std::runtime_error("no such member");
}

// Makes the manifest match the members as they now stand, so it has to be the last change. Without
// it the checksum comparison could refuse the archive, and the check a case is meant for would not
// be what is tested.
void reseal(test::Members& members) {
    memberBytes(members, "manifest.json") = test::resealedManifest(members);
}

// An archive that a restore must refuse, made from a sound backup of the sample collection.
struct HostileArchive {
    // Also serves as the name of the test, so it must be unique and made of letters and digits.
    const char* what;
    // Edits the members before the archive is written, which covers whatever can be expressed as
    // names and contents.
    std::function<void(test::Members&)> change;
    // The refusal names this.
    const char* problem;
    // Applied to the archive file once written.
    std::function<void(const QString&)> patch = {};
    // Passed to the restore as they are; a case that sets none runs with the default limits.
    ArchiveLimits limits = {};
};

class RestoreRefusal : public test::BackupFixture, public testing::WithParamInterface<HostileArchive> {};

// The refusal comes before anything changes: the collection keeps its files and bytes, no
// safety backup is made, and nothing of the restore is left in the folder.
TEST_P(RestoreRefusal, LeavesEverythingAsItWas) {
    // This backup goes to a folder of its own, so that backups is still empty and the last check
    // can tell whether the restore made a safety backup.
    const std::optional<BackupResult> sound =
        CollectionBackup::toFolder(collection, root.file(QStringLiteral("made")));
    ASSERT_TRUE(sound);
    // The members come as tree.xml, Database.dat and manifest.json, an order that the cases using
    // an index such as m[0] or removeAt(1) depend on.
    test::Members members = test::readMembers(sound->archive);
    GetParam().change(members);
    const QString hostile = root.file(QStringLiteral("hostile.zip"));
    test::writeArchive(hostile, members);
    if (GetParam().patch)
        GetParam().patch(hostile);

    // The state to compare with is recorded just before the restore, once the archive is finished.
    const QStringList entries = test::entriesOf(collection);
    const QByteArray treeBytes = test::fileBytes(tree());
    const QByteArray databaseBytes = test::fileBytes(database());
    const QString message = test::errorOf(
        [&] { CollectionRestore::restore(hostile, collection, backups, {}, GetParam().limits); });

    // The first check is for the general opening of a refusal, the second for the reason, so a
    // case refused on other grounds fails.
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法从备份"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromUtf8(GetParam().problem))) << message.toStdString();
    EXPECT_EQ(test::entriesOf(collection), entries);
    EXPECT_EQ(test::fileBytes(tree()), treeBytes);
    EXPECT_EQ(test::fileBytes(database()), databaseBytes);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

// As if the disk were nearly full: what the restore needs leaves less than this free.
ArchiveLimits hugeSpare() {
    ArchiveLimits limits;
    // 2 to the power of 60 bytes is one exbibyte, more than the test disk will have free. The cast
    // comes before the shift because an int could not hold the result.
    limits.spareBytes = qint64(1) << 60;
    return limits;
}

ArchiveLimits smallDatabaseLimit() {
    ArchiveLimits limits;
    // 16 MiB, which the 64 MiB database of the ZipBomb case exceeds.
    limits.databaseBytes = qint64(16) << 20;
    return limits;
}

INSTANTIATE_TEST_SUITE_P(
    Restore, RestoreRefusal,
    testing::Values(
        HostileArchive{"DamagedDatabase",
                       [](test::Members& m) {
                           QByteArray& db = memberBytes(m, "Database.dat");
                           // Changes every 97th byte from offset 16384 on and spares the last 4096
                           // bytes. The SQLite header at the start stays intact, and XOR with a
                           // value other than zero is sure to alter each byte it touches.
                           for (qsizetype at = 4 * 4096; at < db.size() - 4096; at += 97)
                               db[at] = static_cast<char>(db[at] ^ 0x5A);
                           reseal(m);
                       },
                       "损坏"},
        HostileArchive{"MissingDatabase", [](test::Members& m) { m.removeAt(1); }, "缺少“Database.dat”"},
        HostileArchive{"MissingManifest", [](test::Members& m) { m.removeAt(2); }, "缺少“manifest.json”"},
        HostileArchive{"ManifestCountsMore",
                       [](test::Members& m) {
                           QJsonObject manifest =
                               QJsonDocument::fromJson(memberBytes(m, "manifest.json")).object();
                           // Only the item count is raised by one; the members and their recorded
                           // checksums still agree, so the count is the sole mismatch. The object
                           // is a copy, hence the write back into the member below.
                           manifest[QStringLiteral("items")] = manifest[QStringLiteral("items")].toInt() + 1;
                           memberBytes(m, "manifest.json") = QJsonDocument(manifest).toJson();
                       },
                       "与清单记录的"},
        HostileArchive{"TreeChangedAfterTheManifest",
                       [](test::Members& m) { memberBytes(m, "tree.xml").append("<!-- -->"); },
                       "“tree.xml”与清单记录的大小或 SHA-256 校验和不符"},
        HostileArchive{"ManifestNotJson",
                       [](test::Members& m) { memberBytes(m, "manifest.json") = "{items"; },
                       "不是有效的 JSON"},
        HostileArchive{"NameLeavingTheFolder",
                       [](test::Members& m) {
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
                           // Added under another name and renamed in the finished file, which
                           // gives the archive two members called tree.xml. Both names are eight
                           // bytes long, so one can replace the other without shifting anything in
                           // the file.
                           m.append({QStringLiteral("tree.xmm"), m[0].second});
                       },
                       "重名",
                       [](const QString& archive) {
                           test::renameMember(archive, QStringLiteral("tree.xmm"),
                                              QStringLiteral("tree.xml"));
                       }},
        HostileArchive{"ZipBomb",
                       [](test::Members& m) {
                           // 64 MiB of zeros compress to very little, so the archive itself stays
                           // small. It is resealed to make the manifest agree, leaving the size
                           // limit as the reason to refuse.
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
        HostileArchive{"MoreThanTheDiskHolds", [](test::Members&) {}, "磁盘空间不够", {}, hugeSpare()},
        HostileArchive{"NotAZipFile", [](test::Members&) {}, "不是 ZIP",
                       [](const QString& archive) { test::writeFileBytes(archive, QByteArray(5000, 'z')); }}),
    [](const testing::TestParamInfo<HostileArchive>& test) { return std::string(test.param.what); });

} // namespace
} // namespace koravel
