// SPDX-License-Identifier: GPL-3.0-or-later

// What the main window tells about the search: why a search could not run, under the search field,
// and that the search index is being made, in the status bar.

#include "tests/gui/find/FindFixture.h"

#include "app/Session.h"
#include "core/database/SqliteCalls.h"
#include "core/search/SearchIndex.h"
#include "core/search/SearchQuery.h"
#include "core/store/CollectionDatabase.h"
#include "tests/core/search/ManyRecords.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

struct Failing {
    QString text;
    // What the message under the search field holds besides the query's own error.
    QString names;
};

TEST(SearchMessages, ASearchThatCannotRunClearsTheResultsAndSaysWhyUnderTheSearchField) {
    FindFixture f;
    auto* message = f.control<QLabel>("SearchMessage");
    QStatusBar* statusBar = f.window().statusBar();
    const Failing cases[] = {
        {QStringLiteral("某字段:x"),
         QStringLiteral("没有“某字段”这个字段；可以查找的字段有：名称、编号、数量")},
        {QStringLiteral("青花 ") + QString(SearchQuery::kLongestWord + 1, u'x'),
         QStringLiteral("一个词最多 64 个字符")},
    };
    for (const Failing& each : cases) {
        f.search(QStringLiteral("青花"));
        ASSERT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("青花瓶（又一件）")}));
        EXPECT_FALSE(message->isVisible());

        f.search(each.text);
        EXPECT_TRUE(f.table().isVisible());
        EXPECT_EQ(f.table().model()->rowCount(), 0) << each.text.toStdString();
        ASSERT_TRUE(message->isVisible()) << each.text.toStdString();
        // The words of the command-line tool.
        EXPECT_EQ(message->text(), SearchQuery::parse(each.text).error());
        EXPECT_TRUE(message->text().contains(each.names)) << message->text().toStdString();
        EXPECT_TRUE(statusBar->currentMessage().isEmpty()) << statusBar->currentMessage().toStdString();
        // The message sits right under the field, inside the tree's column.
        const QWidget* field = f.control<QWidget>("SearchEdit");
        EXPECT_GE(message->mapTo(&f.window(), QPoint(0, 0)).y(),
                  field->mapTo(&f.window(), QPoint(0, field->height())).y());
        EXPECT_LT(message->mapTo(&f.window(), QPoint(0, 0)).y(),
                  f.tree().mapTo(&f.window(), QPoint(0, 0)).y());
    }

    // Corrected, it runs, and the message goes.
    f.search(QStringLiteral("年代:清"));
    EXPECT_FALSE(message->isVisible());
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("粉彩盘"),
                                      QStringLiteral("青花瓶（又一件）")}));
}

// An older database without the search index, large enough that making it takes a while, opened
// in the program as the user opens it.
TEST(SearchMessages, TheStatusBarSaysThatTheSearchIndexIsBeingMadeUntilItIsDone) {
    if (!SearchIndex::isSupported())
        GTEST_SKIP() << "this SQLite has no FTS5 trigram tokenizer";
    TempFolder folder;
    folder.write(QStringLiteral("tree.xml"), gbkCatalogue(smallCatalogue()));
    const QString database = folder.file(QStringLiteral("Database.dat"));
    CollectionDatabase::createIfMissing(database);
    writeManyRecords(database, 300'000);
    Session session(
        Session::Files{.treePath = folder.file(QStringLiteral("tree.xml")), .databasePath = database});
    ModalAnswerer login;
    login.then([](QWidget* dialog) { test::control<QAbstractButton>(dialog, "RzBitBtn1")->click(); });
    session.showMainWindow();
    ASSERT_TRUE(login.done());

    auto* message = test::control<QLabel>(&session.mainWindow(), "IndexMessage");
    QStringList shown;
    const auto done = [&] {
        if (message->isVisible() && (shown.isEmpty() || shown.last() != message->text()))
            shown << message->text();
        return !shown.isEmpty() && !message->isVisible();
    };
    ASSERT_TRUE(FindFixture::waitUntil(done)) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("正在建立搜索索引（")))
        << shown.first().toStdString();
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("%）……"))) << shown.first().toStdString();
    // It counts up as the steps go.
    EXPECT_GT(shown.size(), 1);
    const SqliteDatabase db = sqlite::openExisting(database);
    EXPECT_TRUE(SearchIndex::isCurrent(db.get()));
    session.mainWindow().hide();
}

} // namespace
} // namespace koravel::test
