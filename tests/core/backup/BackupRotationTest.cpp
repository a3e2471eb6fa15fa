// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/BackupRotation.h"
#include "core/backup/ArchiveNames.h"
#include "core/backup/AutomaticBackups.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionRestore.h"
#include "tests/support/core/TempFolder.h"

#include "tests/core/backup/BackupFixture.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// An archive of day `day` of December 2026 at hour `hour`; `good` false for one that no longer
// reads as a backup. Not the day's backup: one taken before a change, asked for, or of an older
// program.
BackupRotation::Archive archive(int day, int hour, bool good = true, int sequence = 1) {
    // The name and the stamp come from the same time and sequence, so they agree. For example,
    // archive(1, 12, true, 2) is the second archive of noon on 1 December.
    const QDateTime time(QDate(2026, 12, day), QTime(hour, 0));
    return {ArchiveNames::name(time, sequence), {time, sequence}, good};
}

// The day's backup made on closing.
BackupRotation::Archive daysBackup(int day, int hour) {
    BackupRotation::Archive made = archive(day, hour);
    made.daily = true;
    return made;
}

QStringList namesOf(const std::vector<BackupRotation::Archive>& archives) {
    QStringList names;
    for (const BackupRotation::Archive& a : archives)
        names << a.fileName;
    return names;
}

struct RemoveCase {
    const char* what;
    std::vector<BackupRotation::Archive> archives;
    std::vector<BackupRotation::Archive> removed;
};

class BackupRemoval : public testing::TestWithParam<RemoveCase> {};

TEST_P(BackupRemoval, KeepsTheNewestTenAndTheNewestGoodOne) {
    // Both name lists are sorted before they are compared, so toRemove is free to name the
    // archives in any order.
    QStringList removed = BackupRotation::toRemove(GetParam().archives);
    QStringList expected = namesOf(GetParam().removed);
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
}

// One archive at noon for each day from first to last, both included: days(1, 13) holds thirteen.
std::vector<BackupRotation::Archive> days(int first, int last, bool good = true) {
    std::vector<BackupRotation::Archive> archives;
    for (int day = first; day <= last; ++day)
        archives.push_back(archive(day, 12, good));
    return archives;
}

std::vector<BackupRotation::Archive> daysBackups(int first, int last, int hour = 18) {
    std::vector<BackupRotation::Archive> archives;
    for (int day = first; day <= last; ++day)
        archives.push_back(daysBackup(day, hour));
    return archives;
}

std::vector<BackupRotation::Archive> hoursOf(int day, int first, int last) {
    std::vector<BackupRotation::Archive> archives;
    for (int hour = first; hour <= last; ++hour)
        archives.push_back(archive(day, hour));
    return archives;
}

// The first list is taken by value, so it can be extended and returned while the caller's own list
// stays as it was.
std::vector<BackupRotation::Archive> joined(std::vector<BackupRotation::Archive> a,
                                            const std::vector<BackupRotation::Archive>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Rotation, BackupRemoval,
    testing::Values(
        RemoveCase{"FewerThanTen", days(1, 9), {}}, RemoveCase{"ExactlyTen", days(1, 10), {}},
        RemoveCase{"TheOldestGo", days(1, 13), days(1, 3)},
        RemoveCase{"InAnyOrder",
                   {archive(5, 1), archive(1, 1), archive(12, 1), archive(3, 1), archive(2, 1), archive(4, 1),
                    archive(6, 1), archive(7, 1), archive(8, 1), archive(9, 1), archive(10, 1),
                    archive(11, 1)},
                   {archive(1, 1), archive(2, 1)}},
        RemoveCase{"TheNewestGoodOneStaysWhenTheTenAfterItAreBad", joined(days(1, 5), days(6, 15, false)),
                   days(1, 4)},
        RemoveCase{"NoGoodOneAtAll", days(1, 12, false), days(1, 2, false)},
        RemoveCase{"ANumberedOneOfTheSameSecondIsNewer",
                   joined(days(2, 10), {archive(1, 12, true, 2), archive(1, 12)}),
                   {archive(1, 12)}},
        RemoveCase{"TheDaysLastBackupTakesThePlaceOfItsEarlierOnes",
                   {daysBackup(19, 18), daysBackup(20, 9), daysBackup(20, 13), daysBackup(20, 18)},
                   {daysBackup(20, 9), daysBackup(20, 13)}},
        RemoveCase{"TheDaysBackupsOfTenDaysStay", daysBackups(1, 12), daysBackups(1, 2)},
        // Fifteen backups before imports and purges on one day, and the day's
        // backups of the ten days before: only the oldest of the fifteen go.
        RemoveCase{"BackupsBeforeAChangeNeverPushOutTheDaysBackups",
                   joined(daysBackups(10, 19), hoursOf(20, 1, 15)), hoursOf(20, 1, 5)},
        // Archives of older programs carry no mark: they rotate among the others and
        // are never taken for an earlier backup of the day.
        RemoveCase{"UnmarkedArchivesKeepTheirOwnTen",
                   joined(joined(days(1, 11), {daysBackup(11, 18)}), daysBackups(12, 14)), days(1, 1)}),
    [](const testing::TestParamInfo<RemoveCase>& test) { return std::string(test.param.what); });

struct NameCase {
    const char* name;
    bool standard;
};

class ArchiveNameParsing : public testing::TestWithParam<NameCase> {};

TEST_P(ArchiveNameParsing, TakesOnlyStandardNames) {
    EXPECT_EQ(ArchiveNames::stampOf(QString::fromUtf8(GetParam().name)).has_value(), GetParam().standard);
}

// A sequence in a name starts at 2 and has no leading zero, so -1 and -02 are refused. The date
// has to exist, which rules out month 13, and nothing may follow .zip.
INSTANTIATE_TEST_SUITE_P(Rotation, ArchiveNameParsing,
                         testing::Values(NameCase{"Koravel-20261220-183000.zip", true},
                                         NameCase{"Koravel-20261220-183000-2.zip", true},
                                         NameCase{"Koravel-20261220-183000-17.zip", true},
                                         NameCase{"Koravel-20261220-183000-1.zip", false},
                                         NameCase{"Koravel-20261220-183000-02.zip", false},
                                         NameCase{"Koravel-20261340-183000.zip", false},
                                         NameCase{"Koravel-20261220-183000.zip.part", false},
                                         NameCase{".Koravel-AbCdEf.part", false},
                                         NameCase{"我的备份.zip", false}));

TEST(ArchiveNamesTest, NameAndStampAgree) {
    // The name carries the time down to the second, so these 5 seconds have to survive the way
    // into the name and back.
    const QDateTime time(QDate(2026, 12, 20), QTime(18, 30, 5));
    EXPECT_EQ(ArchiveNames::name(time), QStringLiteral("Koravel-20261220-183005.zip"));
    EXPECT_EQ(ArchiveNames::name(time, 3), QStringLiteral("Koravel-20261220-183005-3.zip"));
    const std::optional<ArchiveNames::Stamp> stamp = ArchiveNames::stampOf(ArchiveNames::name(time, 3));
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->time, time);
    EXPECT_EQ(stamp->sequence, 3);
}

// On the disk: the day's backup is made at every close after changes and stands for its day,
// the other archives of the folder are judged by reading them, and files that are not archives of
// ours stay.
using test::BackupFixture;

TEST_F(BackupFixture, AutomaticBackupsOnCloseMakeTheDaysBackupAndRotate) {
    const QString folder = AutomaticBackups::defaultFolder(collection);
    QDir().mkpath(folder);
    for (int day = 1; day <= 11; ++day)
        test::writeFileBytes(QDir(folder).filePath(archive(day, 12).fileName), "not a zip");
    test::writeFileBytes(QDir(folder).filePath(QStringLiteral("notes.txt")), "mine");

    EXPECT_FALSE(AutomaticBackups::onClose(collection, folder, false));
    const std::optional<BackupResult> made = AutomaticBackups::onClose(collection, folder, true);
    ASSERT_TRUE(made);
    EXPECT_TRUE(CheckedArchive::readManifest(made->archive).daily);
    // The new backup is the only good one, and the only day's backup; the ten newest of the
    // eleven bad ones stay.
    QStringList bad;
    for (int day = 2; day <= 11; ++day)
        bad << archive(day, 12).fileName;
    QStringList expected =
        QStringList{QStringLiteral("notes.txt"), QFileInfo(made->archive).fileName()} + bad;
    expected.sort();
    EXPECT_EQ(test::entriesOf(folder), expected);

    // A later close of the same day after more changes: its backup takes the place of the first.
    test::runSql(database(), QStringLiteral("update collinfo set CPBH='改过' where id=1"));
    const std::optional<BackupResult> later = AutomaticBackups::onClose(collection, folder, true);
    ASSERT_TRUE(later);
    expected = QStringList{QStringLiteral("notes.txt"), QFileInfo(later->archive).fileName()} + bad;
    expected.sort();
    EXPECT_EQ(test::entriesOf(folder), expected);
}

// The backups taken before a purge and a compacting earlier in the day are not the day's: the
// close after the day's last change still makes it, and they stay beside it.
TEST_F(BackupFixture, TheDaysBackupIsMadeWhateverBackupsCameBeforeItThatDay) {
    const QString folder = AutomaticBackups::defaultFolder(collection);
    const std::optional<BackupResult> beforePurge = CollectionBackup::toFolder(collection, folder);
    const std::optional<BackupResult> beforeCompacting = CollectionBackup::toFolder(collection, folder);
    ASSERT_TRUE(beforePurge && beforeCompacting);
    test::runSql(database(), QStringLiteral("update collinfo set CPBH='最后的修改' where id=1"));

    const std::optional<BackupResult> made = AutomaticBackups::onClose(collection, folder, true);
    ASSERT_TRUE(made);
    QStringList expected{QFileInfo(beforePurge->archive).fileName(),
                         QFileInfo(beforeCompacting->archive).fileName(),
                         QFileInfo(made->archive).fileName()};
    expected.sort();
    EXPECT_EQ(test::entriesOf(folder), expected);
    const QString restored = root.file(QStringLiteral("restored"));
    ASSERT_TRUE(CollectionRestore::restore(made->archive, restored, root.file(QStringLiteral("safety"))));
    EXPECT_EQ(test::tableRows(QDir(restored).filePath(QStringLiteral("Database.dat"))),
              test::tableRows(database()));
}

} // namespace
} // namespace koravel
