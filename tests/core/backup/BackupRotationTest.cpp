// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/BackupRotation.h"
#include "core/backup/ArchiveNames.h"
#include "core/backup/AutomaticBackups.h"
#include "tests/support/core/TempFolder.h"

#include "tests/core/backup/BackupFixture.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// An archive of day `day` of December 2026 at hour `hour`; `good` false for one that no longer
// reads as a backup.
BackupRotation::Archive archive(int day, int hour, bool good = true, int sequence = 1) {
    // The name and the stamp come from the same time and sequence, so they agree. For example,
    // archive(1, 12, true, 2) is the second archive of noon on 1 December.
    const QDateTime time(QDate(2026, 12, day), QTime(hour, 0));
    return {ArchiveNames::name(time, sequence), {time, sequence}, good};
}

QStringList namesOf(const std::vector<BackupRotation::Archive>& archives) {
    QStringList names;
    for (const BackupRotation::Archive& a : archives)
        names << a.fileName;
    return names;
}

// The text in what becomes the last part of the test's name, so it has to be unique among the
// cases and made of letters, digits and underscores.
struct DueCase {
    const char* what;
    std::vector<BackupRotation::Archive> archives;
    bool changed;
    bool due;
};

class BackupDue : public testing::TestWithParam<DueCase> {};

TEST_P(BackupDue, FollowsTheOneADayRule) {
    // Every case is judged at 18:30 on 20 December. archive(19, 23) is then only 19 and a half
    // hours old but belongs to the day before, while archive(20, 0) belongs to the same day: the
    // date decides, not the age.
    const QDateTime now(QDate(2026, 12, 20), QTime(18, 30));
    EXPECT_EQ(BackupRotation::isDue(GetParam().archives, now, GetParam().changed), GetParam().due);
}

// A backup of the same date stops another one even if it is bad, but one dated tomorrow does not.
// Without changes nothing is due, even when there is no backup yet.
INSTANTIATE_TEST_SUITE_P(
    Rotation, BackupDue,
    testing::Values(DueCase{"NoneYet", {}, true, true}, DueCase{"NoChanges", {}, false, false},
                    DueCase{"OnlyOlderDays", {archive(18, 9), archive(19, 23)}, true, true},
                    DueCase{"OneThisMorning", {archive(19, 23), archive(20, 0)}, true, false},
                    DueCase{"ABadOneThisMorningCountsToo", {archive(20, 8, false)}, true, false},
                    DueCase{"OneOfTomorrowByAWrongClock", {archive(21, 9)}, true, true}),
    [](const testing::TestParamInfo<DueCase>& test) { return std::string(test.param.what); });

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

// The first list is taken by value, so it can be extended and returned while the caller's own list
// stays as it was.
std::vector<BackupRotation::Archive> joined(std::vector<BackupRotation::Archive> a,
                                            const std::vector<BackupRotation::Archive>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Where days 1 to 5 are good and 6 to 15 bad, the newest ten are all bad, so day 5 stays as an
// eleventh and 1 to 4 go. With twelve bad ones there is no good one to spare, and days 1 and 2 go.
// In the last case days 2 to 10 make nine, and the tenth place goes to sequence 2 of 1 December,
// which ranks above sequence 1 of the same time.
INSTANTIATE_TEST_SUITE_P(
    Rotation, BackupRemoval,
    testing::Values(RemoveCase{"FewerThanTen", days(1, 9), {}}, RemoveCase{"ExactlyTen", days(1, 10), {}},
                    RemoveCase{"TheOldestGo", days(1, 13), days(1, 3)},
                    RemoveCase{"InAnyOrder",
                               {archive(5, 1), archive(1, 1), archive(12, 1), archive(3, 1), archive(2, 1),
                                archive(4, 1), archive(6, 1), archive(7, 1), archive(8, 1), archive(9, 1),
                                archive(10, 1), archive(11, 1)},
                               {archive(1, 1), archive(2, 1)}},
                    RemoveCase{"TheNewestGoodOneStaysWhenTheTenAfterItAreBad",
                               joined(days(1, 5), days(6, 15, false)), days(1, 4)},
                    RemoveCase{"NoGoodOneAtAll", days(1, 12, false), days(1, 2, false)},
                    RemoveCase{"ANumberedOneOfTheSameSecondIsNewer",
                               joined(days(2, 10), {archive(1, 12, true, 2), archive(1, 12)}),
                               {archive(1, 12)}}),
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

// On the disk: the day's backup is made once, the other archives of the folder are judged by
// reading them, and files that are not archives of ours stay.
using test::BackupFixture;

TEST_F(BackupFixture, AutomaticBackupsOnCloseMakeOneADayAndRotate) {
    const QString folder = AutomaticBackups::defaultFolder(collection);
    QDir().mkpath(folder);
    // These names are standard but the content is no zip, so the files count as archives that went
    // bad, not as foreign files.
    for (int day = 1; day <= 11; ++day)
        test::writeFileBytes(QDir(folder).filePath(archive(day, 12).fileName), "not a zip");
    test::writeFileBytes(QDir(folder).filePath(QStringLiteral("notes.txt")), "mine");

    const std::optional<BackupResult> made = AutomaticBackups::onClose(collection, folder, true);
    ASSERT_TRUE(made);
    // The new backup is the only good one; of the eleven bad ones the nine newest stay.
    QStringList expected{QStringLiteral("notes.txt"), QFileInfo(made->archive).fileName()};
    for (int day = 3; day <= 11; ++day)
        expected << archive(day, 12).fileName;
    // The names were appended in no particular order, and the lists are compared element by
    // element.
    expected.sort();
    EXPECT_EQ(test::entriesOf(folder), expected);

    // The archive made above is of the same day, so the same call now makes nothing, and the
    // folder must not lose another file to the rotation either.
    EXPECT_FALSE(AutomaticBackups::onClose(collection, folder, true));
    EXPECT_EQ(test::entriesOf(folder), expected);
}

} // namespace
} // namespace koravel
