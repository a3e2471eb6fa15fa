// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/PictureOpenDialog.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// The test programs run inside the program's application object, under LC_ALL=C.UTF-8.

TEST(KoravelApplication, TheLocaleIsChineseWhateverTheEnvironmentSays) {
    EXPECT_EQ(QLocale::system().name(), QStringLiteral("C"));
    // A default-constructed QLocale takes the default set inside the process, while system()
    // follows the environment. The two differ here only because something in the program set the
    // default.
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2020, 1, 5));
    // The button is found by the object name Qt gives it inside the calendar. findChild() returns
    // null if that name is absent, so the pointer is asserted before its text is read.
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("一月"));
}

TEST(KoravelApplication, ThePictureDialogSpeaksChineseAndKeepsItsFilterCaptions) {
    PictureOpenDialog dialog;
    QStringList buttons;
    // Button texts carry their mnemonic, so the open button compares as "打开(&O)" and not as "打开".
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("打开(&O)"))) << buttons.join(u' ').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(u' ').toStdString();
    // This name, like treeView and fileTypeCombo below, belongs to Qt's own file dialog. A native
    // platform dialog would have no such children to find.
    auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("查找范围："));
    auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("名称"));

    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    QStringList captions;
    for (int i = 0; i < types->count(); ++i)
        captions << types->itemText(i);
    // Compared as lists, so the order of the filters counts as well as their texts.
    EXPECT_EQ(captions, PictureOpenDialog::filterCaptions());
    EXPECT_EQ(captions.first(), QStringLiteral("All (*.jpg;*.jpeg;*.bmp;)"));
}

} // namespace
} // namespace koravel
