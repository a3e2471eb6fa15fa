// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's search field over the records beyond the twelve fields: the marks and the
// place where an item is kept, named by their prefixes, as a user types them.

#include "tests/gui/find/FindFixture.h"

#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/StoragePlaces.h"
#include "core/search/SearchIndex.h"
#include "core/store/CollectionStore.h"
#include "gui/items/ItemEditor.h"
#include "tests/gui/records/RecordsWindow.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QDate>
#include <QMessageBox>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>

namespace koravel::test {
namespace {

class RecordSearchWindow : public testing::Test {
protected:
    // As the editor's confirm and the places manager write: in one transaction of the window's
    // own connection.
    void write(const std::function<void(sqlite3*)>& change) {
        Transaction transaction(f.store().connection());
        change(f.store().connection().handle());
        transaction.commit();
    }

    // Until the window's search index is whole, searches read the tables themselves.
    bool indexIsCurrent() {
        return FindFixture::waitUntil([&] {
            const SqliteDatabase db = sqlite::openExisting(f.databasePath());
            return SearchIndex::isCurrent(db.get());
        });
    }

    FindFixture f;
};

TEST_F(RecordSearchWindow, TheSearchFieldFindsMarksAndPlacesByTheirPrefixes) {
    qint64 study = 0;
    write([&](sqlite3* db) {
        ExtendedRecords::replaceMarks(
            db, 1, {{QStringLiteral("大明宣德年制"), QStringLiteral("年款"), {}, {}, {}, 0}});
        study = StoragePlaces::add(db, 0, QStringLiteral("书房"));
        StoragePlaces::moveItem(db, 1, StoragePlaces::add(db, study, QStringLiteral("柜一")),
                                QDate(2024, 1, 1), {});
        StoragePlaces::moveItem(db, 4, study, QDate(2024, 1, 1), {});
    });
    // The same word in another item's notes is no mark.
    ItemRecord mirror = f.store().readItem(4).value();
    mirror.BZ = QStringLiteral("宣德款仿品");
    f.store().writeItem(4, mirror);
    const QStringList vase{QStringLiteral("青花瓶"), QStringLiteral("青花瓶（又一件）")};

    f.search(QStringLiteral("款识:宣德"));
    ASSERT_TRUE(f.table().isVisible());
    EXPECT_EQ(f.names(), vase);
    f.search(QStringLiteral("宣德"));
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("铜镜"),
                                      QStringLiteral("青花瓶（又一件）")}));
    f.search(QStringLiteral("位置:书房"));
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("铜镜"),
                                      QStringLiteral("青花瓶（又一件）")}));
    f.search(QStringLiteral("位置:柜一 款识：宣德年制"));
    EXPECT_EQ(f.names(), vase);

    write([&](sqlite3* db) { StoragePlaces::rename(db, study, QStringLiteral("画室")); });
    f.search(QStringLiteral("位置:画室 铜"));
    EXPECT_EQ(f.names(), QStringList{QStringLiteral("铜镜")});
    f.search(QStringLiteral("位置:书房"));
    EXPECT_EQ(f.names(), QStringList());
}

// A mark added in the editor is found at once after its confirm: the window's search index
// takes it in the confirm's own transaction (a word of four characters is looked for through
// the index only).
TEST_F(RecordSearchWindow, AMarkAddedInTheEditorIsFoundAfterTheConfirm) {
    ASSERT_TRUE(indexIsCurrent());
    f.click(f.node({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")}));
    ModalAnswerer answers;
    answers
        .then([](QWidget* window) {
            ASSERT_NE(qobject_cast<ItemEditor*>(window), nullptr);
            auto* marks = test::control<QTableWidget>(window, "MarkList");
            showRecordsPage(window, marks);
            test::control<QAbstractButton>(window, "MarkAdd")->click();
            enterCell(window, marks, 0, 0, QStringLiteral("大明成化年制"));
            test::control<QAbstractButton>(window, "Modify")->click();
        })
        .answer(QMessageBox::Ok);
    f.button("collEdit")->click();
    ASSERT_TRUE(answers.waitDone());

    f.search(QStringLiteral("款识:成化"));
    EXPECT_EQ(f.names(), QStringList{QStringLiteral("粉彩盘")});
    f.search(QStringLiteral("成化年制"));
    EXPECT_EQ(f.names(), QStringList{QStringLiteral("粉彩盘")});
}

} // namespace
} // namespace koravel::test
