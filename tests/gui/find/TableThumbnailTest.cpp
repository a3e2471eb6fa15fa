// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "core/picture/PictureIntake.h"
#include "core/store/CollectionStore.h"
#include "gui/find/ItemTableModel.h"
#include "gui/pictures/PictureWindow.h"
#include "tests/core/picture/PictureFixtures.h"

#include <QAction>
#include <QPointer>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// The small picture on the table's first row, once it has been made.
QImage firstRowPicture(MainWindowFixture& f) {
    auto* table = f.control<QTableView>("ItemTable");
    const QModelIndex cell = table->model()->index(0, ItemTableModel::PictureColumn);
    QImage picture;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            picture = table->model()->data(cell, Qt::DecorationRole).value<QImage>();
            return !picture.isNull();
        },
        10000));
    return picture;
}

// A picture turned in the viewer is turned in the table too, though the table made its small
// picture before the turn.
TEST(TableThumbnail, APictureTurnedInTheViewerIsTurnedInTheTable) {
    MainWindowFixture f(QStringLiteral("<CollFload Name=\"藏品目录\"><CollFload Name=\"瓷器\"><Coll "
                                       "Name=\"青花碗\" ID=\"1\"/></CollFload></CollFload>"));
    const int item = f.store().addPlaceholderItem();
    const QByteArray portrait = PictureFixtures::jpeg(PictureFixtures::quadrants(QSize(300, 400)));
    const qint64 picture = f.store().addPicture(
        item, PictureIntake::prepare(QStringLiteral("碗.jpg"), EncodedPicture{PictureType::Jpeg, portrait}));
    VirtualNode* category = f.node({QStringLiteral("瓷器")});
    f.click(category);
    MainWindowFixture::settle();
    const QImage before = firstRowPicture(f);
    EXPECT_LT(before.width(), before.height());

    f.click(f.node({QStringLiteral("瓷器"), QStringLiteral("青花碗")}));
    QPointer<PictureWindow> viewer = PictureWindow::open(f.store(), {picture}, 0, nullptr);
    control<QAction>(viewer.data(), "actionRotateRight")->trigger();
    viewer->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }));

    f.click(category);
    MainWindowFixture::settle();
    const QImage after = firstRowPicture(f);
    EXPECT_GT(after.width(), after.height());
    // Red was top left; a right turn brings the bottom-left blue there.
    EXPECT_TRUE(PictureFixtures::near(after.pixel(2, 2), qRgb(0, 0, 255))) << std::hex << after.pixel(2, 2);
}

} // namespace
} // namespace koravel::test
