// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "tests/core/store/StoredItem.h"
#include "tests/gui/records/RecordsWindow.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QDialog>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// The editor opened on an item, or for a new one, knows the item's category: a painting is
// measured first by its painted area and its mounting.
TEST(ItemCommands, OpenTheEditorWithTheCategoryThatDecidesThePartsMeasuredFirst) {
    MainWindowFixture f(QStringLiteral("<CollFload Name=\"藏品目录\"><CollFload Name=\"书画\">"
                                       "<Coll Name=\"山水轴\" ID=\"1\"/></CollFload></CollFload>"));
    StoredItem::run(f.databasePath(), {QStringLiteral("insert into collinfo (CPBH) values ('SH-1')")});
    const QStringList painting{QStringLiteral("画心"), QStringLiteral("装裱")};
    for (const auto& [node, button] :
         {std::pair{QStringList{QStringLiteral("书画"), QStringLiteral("山水轴")}, "collEdit"},
          std::pair{QStringList{QStringLiteral("书画")}, "RzBitBtn2"}}) {
        f.click(f.node(node));
        QStringList offered;
        ModalAnswerer answers;
        answers.then([&](QWidget* editor) {
            offered = offeredParts(editor);
            qobject_cast<QDialog*>(editor)->reject();
        });
        // The entry added to look at the parts is a change to let go.
        answers.answer(QMessageBox::Yes);
        f.button(button)->click();
        ASSERT_TRUE(answers.waitDone()) << button;
        EXPECT_EQ(offered.mid(0, 2), painting) << button;
    }
}

} // namespace
} // namespace koravel::test
