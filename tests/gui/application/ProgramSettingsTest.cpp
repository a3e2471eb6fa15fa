// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/ProgramSettings.h"
#include "gui/backup/BackupSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// The application's default settings, where earlier versions kept some of theirs.
QSettings olderFile() {
    // QSettings can be neither copied nor moved, so the object has to be built in the return
    // statement itself; a named local returned from here would not compile.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                     QCoreApplication::applicationName());
}

// Opens the file by the name programSettings() reports, so a call also opens the program's
// settings. QSettings objects on one path in the same process see one another's changes without a
// sync().
QSettings oneFile() {
    return QSettings(programSettings().fileName(), QSettings::IniFormat);
}

// Runs first in this program: the older file is taken over when the settings are first opened.
TEST(ProgramSettings, AnOlderSecondFileIsTakenOverWithoutOverwritingTheOneFile) {
    // The two files must differ, or "/older" would simply overwrite the first value. oneFile() is
    // not used here, because its programSettings() call would open the settings before the older
    // file is filled.
    ASSERT_NE(olderFile().fileName(), QSettings(QSettings::IniFormat, QSettings::UserScope,
                                                QStringLiteral("Koravel"), QStringLiteral("Koravel"))
                                          .fileName());
    {
        // The inner block makes both objects go before the files are looked at: the QSettings
        // destructor writes out what is pending.
        QSettings one(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Koravel"),
                      QStringLiteral("Koravel"));
        one.setValue(QStringLiteral("backup/chosenFolder"), QStringLiteral("/chosen/in/the/one/file"));
        QSettings older = olderFile();
        // The same key with another value makes the clash; the two keys after it are set in the
        // older file alone.
        older.setValue(QStringLiteral("backup/chosenFolder"), QStringLiteral("/older"));
        older.setValue(QStringLiteral("export/lastFolder"), QStringLiteral("/older/exports"));
        older.setValue(QStringLiteral("ItemTable/recordColumns"), QVariantList{12, 14});
    }
    const QString olderName = olderFile().fileName();
    ASSERT_TRUE(QFile::exists(olderName));

    EXPECT_EQ(BackupSettings::chosenFolder(), QStringLiteral("/chosen/in/the/one/file"));
    EXPECT_EQ(oneFile().value(QStringLiteral("export/lastFolder")).toString(),
              QStringLiteral("/older/exports"));
    EXPECT_EQ(oneFile().value(QStringLiteral("ItemTable/recordColumns")).toList(), (QVariantList{12, 14}));
    EXPECT_FALSE(QFile::exists(olderName));
}

TEST(ProgramSettings, EverySettingGoesToTheOneFile) {
    BackupSettings::setChosenFolder(QStringLiteral("/media/usb"));
    BackupSettings::setAutomaticFolder(QStringLiteral("/home/a/藏品"), QStringLiteral("/srv/backups"));
    const QSettings one = oneFile();
    EXPECT_EQ(one.value(QStringLiteral("backup/chosenFolder")).toString(), QStringLiteral("/media/usb"));
    // One key under the prefix is expected, so tests that run earlier must leave no automatic
    // folder set.
    EXPECT_TRUE(one.allKeys().filter(QStringLiteral("backup/automaticFolders/")).size() == 1);
    EXPECT_TRUE(olderFile().allKeys().isEmpty());
}

// The rotation of the automatic backups removes older archives in their folder: a folder chosen
// for one collection is that collection's alone, and another keeps its own 备份.
TEST(ProgramSettings, EachCollectionHasTheFolderOfItsOwnAutomaticBackups) {
    BackupSettings::setAutomaticFolder(QStringLiteral("/home/a/瓷器"), QStringLiteral("/srv/瓷器备份"));
    EXPECT_EQ(BackupSettings::automaticFolder(QStringLiteral("/home/a/瓷器")),
              QStringLiteral("/srv/瓷器备份"));
    EXPECT_EQ(BackupSettings::automaticFolder(QStringLiteral("/home/a/瓷器/")),
              QStringLiteral("/srv/瓷器备份"));
    EXPECT_EQ(BackupSettings::automaticFolder(QStringLiteral("/home/a/玉器")),
              QStringLiteral("/home/a/玉器/备份"));
    // An empty folder withdraws the choice, and the collection falls back to 备份 inside itself.
    BackupSettings::setAutomaticFolder(QStringLiteral("/home/a/瓷器"), QString());
    EXPECT_EQ(BackupSettings::automaticFolder(QStringLiteral("/home/a/瓷器")),
              QStringLiteral("/home/a/瓷器/备份"));
}

} // namespace
} // namespace koravel
