// SPDX-License-Identifier: GPL-3.0-or-later

// 工具 › 设置…: the folder of the automatic backups, as a user sets it.

#include "core/backup/ArchiveNames.h"
#include "gui/application/ProgramSettings.h"
#include "gui/backup/BackupSettings.h"
#include "tests/gui/main/MainWindowFixture.h"
#include "tests/support/gui/FileChoice.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

QStringList archivesIn(const QString& folder) {
    QStringList archives;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (ArchiveNames::stampOf(name))
            archives << name;
    return archives;
}

class SettingsWindow : public testing::Test {
protected:
    void SetUp() override { programSettings().clear(); }
    void TearDown() override { programSettings().clear(); }

    QString defaultFolder() { return f.folder().file(QStringLiteral("备份")); }

    // Opens 设置… and hands the dialog to `step`, which closes it; gives the texts of the message
    // boxes answered with OK meanwhile.
    QStringList inSettings(const ModalAnswerer::Step& step, int messages = 0) {
        ModalAnswerer answers;
        answers.then([step](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), QStringLiteral("fsettings"));
            step(dialog);
        });
        for (int i = 0; i < messages; ++i)
            answers.answer(QMessageBox::Ok);
        f.action("actionSettings")->trigger();
        EXPECT_TRUE(answers.waitDone());
        return answers.texts();
    }

    MainWindowFixture f{smallCatalogue()};
};

QLineEdit* folderEdit(QWidget* dialog) {
    return control<QLineEdit>(dialog, "BackupFolder");
}

void click(QWidget* dialog, const char* button) {
    control<QPushButton>(dialog, button)->click();
}

TEST_F(SettingsWindow, IsTheLastEntryOfTheToolsMenu) {
    QAction* settings = f.action("actionSettings");
    EXPECT_EQ(settings->text(), QStringLiteral("设置(&S)…"));
    EXPECT_EQ(f.control<QMenu>("menuTools")->actions().last(), settings);
}

// The folder chosen with "浏览…" is where the automatic backups go from then on: the one before
// compacting lands there, and FOLDER/备份 is never made.
TEST_F(SettingsWindow, AFolderChosenThereTakesTheAutomaticBackups) {
    const QTemporaryDir chosen;
    QString shown;
    QString startedIn;
    inSettings([&](QWidget* dialog) {
        shown = folderEdit(dialog)->text();
        ModalAnswerer chooser;
        chooser.then([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(files, nullptr);
            startedIn = files->directory().absolutePath();
            chooseInFileDialog(files, chosen.path());
        });
        click(dialog, "BackupFolderBrowse");
        EXPECT_TRUE(chooser.waitDone());
        EXPECT_EQ(folderEdit(dialog)->text(), QDir::toNativeSeparators(chosen.path()));
        click(dialog, "OkButton");
    });
    EXPECT_EQ(shown, QDir::toNativeSeparators(defaultFolder())) << "the default, before anything is set";
    EXPECT_EQ(startedIn, f.folder().path());
    EXPECT_EQ(BackupSettings::automaticFolder(f.folder().path()), chosen.path());

    ModalAnswerer compacted;
    compacted.answer(QMessageBox::Ok);
    f.action("actionCompact")->trigger();
    ASSERT_TRUE(compacted.waitDone());
    EXPECT_EQ(archivesIn(chosen.path()).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(defaultFolder()));

    // Opened again, the dialog shows the folder set.
    inSettings([&](QWidget* dialog) {
        shown = folderEdit(dialog)->text();
        click(dialog, "CancelButton");
    });
    EXPECT_EQ(shown, QDir::toNativeSeparators(chosen.path()));
}

// "恢复默认" shows FOLDER/备份 again and keeps no folder in the settings, so that another
// collection has its own 备份 again; an emptied field means the same.
TEST_F(SettingsWindow, TheDefaultButtonGoesBackToTheCollectionsOwnFolder) {
    for (const bool useButton : {true, false}) {
        SCOPED_TRACE(useButton ? "恢复默认" : "emptied");
        BackupSettings::setAutomaticFolder(f.folder().path(), QStringLiteral("/srv/backups"));
        QString shown;
        inSettings([&](QWidget* dialog) {
            if (useButton)
                click(dialog, "BackupFolderDefault");
            else
                folderEdit(dialog)->clear();
            shown = folderEdit(dialog)->text();
            click(dialog, "OkButton");
        });
        EXPECT_EQ(shown, useButton ? QDir::toNativeSeparators(defaultFolder()) : QString());
        EXPECT_EQ(BackupSettings::automaticFolder(f.folder().path()), defaultFolder());
        EXPECT_EQ(BackupSettings::automaticFolder(QStringLiteral("/other/collection")),
                  QStringLiteral("/other/collection/备份"));
    }
}

// What names no folder is refused with a word, and the dialog stays open with the settings as
// they were; 取消 keeps them too, whatever the field shows.
TEST_F(SettingsWindow, RefusesWhatIsNoFolderAndCancelChangesNothing) {
    f.folder().write(QStringLiteral("notes.txt"), "a file");
    const struct {
        QString typed;
        QString message;
    } refused[] = {
        {QStringLiteral("备份/新"), QStringLiteral("请填写备份文件夹的完整路径")},
        {QStringLiteral("~/备份"), QStringLiteral("请填写备份文件夹的完整路径")},
        {f.folder().file(QStringLiteral("notes.txt")), QStringLiteral("不是文件夹")},
    };
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(typed.toStdString());
        bool stayedOpen = false;
        const QStringList texts = inSettings(
            [&](QWidget* dialog) {
                folderEdit(dialog)->setText(typed);
                click(dialog, "OkButton");
                stayedOpen = dialog->isVisible();
                click(dialog, "CancelButton");
            },
            1);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.first().contains(message)) << texts.first().toStdString();
        EXPECT_EQ(BackupSettings::automaticFolder(f.folder().path()), defaultFolder());
    }
    inSettings([](QWidget* dialog) {
        folderEdit(dialog)->setText(QStringLiteral("/srv/backups"));
        click(dialog, "CancelButton");
    });
    EXPECT_EQ(BackupSettings::automaticFolder(f.folder().path()), defaultFolder());
}

} // namespace
} // namespace koravel::test
