// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/PictureOpenDialog.h"
#include "tests/support/core/TempFolder.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// The test programs run inside the program's application object, under LC_ALL=C.UTF-8.

TEST(KoravelApplication, TheLocaleIsChineseWhateverTheEnvironmentSays) {
    // Confirms that the environment really says C, so the Chinese default below cannot have come
    // from it.
    EXPECT_EQ(QLocale::system().name(), QStringLiteral("C"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    QCalendarWidget calendar;
    calendar.setSelectedDate(QDate(2020, 1, 5));
    // Qt's internal name for the button; the check on the next line catches a Qt that names it
    // otherwise.
    auto* month = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), QStringLiteral("一月"));
}

TEST(KoravelApplication, ThePictureDialogSpeaksChineseAndKeepsItsFilterCaptions) {
    PictureOpenDialog dialog;
    QStringList buttons;
    // The dialog is never shown; its buttons and their texts already exist once it is constructed.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("打开(&O)"))) << buttons.join(u' ').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("取消"))) << buttons.join(u' ').toStdString();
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
    // Compares the whole list, so order and number count too. The literal below pins the first
    // caption, which a comparison with the program's own list alone would let change unnoticed.
    EXPECT_EQ(captions, PictureOpenDialog::filterCaptions());
    EXPECT_EQ(captions.first(), QStringLiteral("All (*.jpg;*.jpeg;*.bmp;)"));
}

// The texts a view has its style draw, by the name of the row and the column.
class DrawnTexts : public QProxyStyle {
public:
    // Notes the text the style is handed, after the view and its delegate have formatted it, then
    // draws as usual. Reading the model instead would miss what they change.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
            element == CE_ItemViewItem && item != nullptr)
            texts[{item->index.siblingAtColumn(0).data().toString(), item->index.column()}] = item->text;
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawControl is const. A cell drawn again replaces its entry, so the last
    // text counts.
    mutable QMap<std::pair<QString, int>, QString> texts;
};

// Qt's dialog writes the list's sizes and dates in the system's locale, C here, and its catalogue
// has the type of a folder under a context Qt 6 no longer asks.
TEST(KoravelApplication, TheFileDialogsListSpeaksChinese) {
    const test::TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("子文件夹")));
    folder.write(QStringLiteral("小.txt"), QByteArray(100, 'x'));
    // Declared before the dialog so that it outlives it: setStyle does not take ownership of the
    // style.
    DrawnTexts drawn;
    QFileDialog dialog(nullptr, QStringLiteral("选择"), folder.path());
    // A native dialog would not use Qt's tree view, which the test has to find and restyle.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The detail view is the one with columns for size, type and date.
    dialog.setViewMode(QFileDialog::Detail);
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    list->setStyle(&drawn);
    dialog.show();
    const auto* files = qobject_cast<const QFileSystemModel*>(list->model());
    ASSERT_NE(files, nullptr);
    const QModelIndex file = files->index(folder.file(QStringLiteral("小.txt")));
    const QModelIndex subfolder = files->index(folder.file(QStringLiteral("子文件夹")));
    // The types come from a thread of the model's own.
    QElapsedTimer clock;
    clock.start();
    // Waits for both types because either may arrive first. After ten seconds the loop gives up
    // and the expectations below report what is missing.
    while ((files->type(file).isEmpty() || files->type(subfolder).isEmpty()) && clock.elapsed() < 10000)
        QTest::qWait(10);
    // Paints the list at once, so drawn.texts is filled before it is read, without waiting for a
    // paint event.
    list->viewport()->grab();
    dialog.hide();

    // A default QLocale is the application's, zh_CN, and not the system's C, so the expected dates
    // are in the Chinese short format.
    const QLocale chinese;
    const auto text = [&drawn](const char* row, int column) {
        return drawn.texts.value({QString::fromUtf8(row), column});
    };
    // The model's columns are name 0, size 1, type 2 and date 3. A cell that was never drawn reads
    // as empty, so the filled columns of the same row show that the row was painted.
    EXPECT_EQ(text("子文件夹", 2), QStringLiteral("文件夹"));
    EXPECT_EQ(text("子文件夹", 1), QString());
    EXPECT_EQ(text("子文件夹", 3), chinese.toString(files->lastModified(subfolder), QLocale::ShortFormat));
    // The file was written with 100 bytes, few enough to be shown without a larger unit.
    EXPECT_EQ(text("小.txt", 1), QStringLiteral("100 字节"));
    EXPECT_EQ(text("小.txt", 3), chinese.toString(files->lastModified(file), QLocale::ShortFormat));
}

} // namespace
} // namespace koravel
