// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/backup/DatabaseFiles.h"
#include "core/catalogue/CatalogueElement.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/database/SqliteCalls.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/CollectionSearch.h"
#include "core/search/ReadConnection.h"
#include "core/search/SearchIndex.h"
#include "core/store/CollectionStore.h"
#include "core/store/ItemRecord.h"
#include "tests/support/core/ErrorOf.h"

#include <sqlite3.h>

namespace koravel {
namespace {

// Checks the full-text table collsearch against a real SQLite file: it must hold the text of
// collinfo after it is built, after records are edited, added or deleted, after a rollback and
// after a fill that was interrupted. The tests build the index with SearchIndex::ensure, change
// records through CollectionStore or plain SQL, and look at the result from two sides: the index
// alone, or a whole search that ends in the names of catalogue nodes. The helpers open a
// connection for each call, so they see committed changes only. Asking or checking the index needs
// collsearch to exist, and the fixture starts without it.
class Index : public test::SearchCollection {
protected:
    // The records the index itself finds for a word, asked directly, without the search's
    // fallback to collinfo.
    std::vector<qint64> indexed(const QString& word) const {
        const SqliteDatabase db = DatabaseFiles::openForReading(database);
        std::vector<qint64> ids;
        // The double quotes make FTS5 take the word as one phrase instead of as query syntax. The
        // word is put into the SQL as it is, so it must hold no quotation marks of either kind.
        DatabaseFiles::forEachRow(
            db.get(),
            QStringLiteral("SELECT rowid FROM collsearch WHERE collsearch MATCH '\"%1\"' "
                           "ORDER BY rowid")
                .arg(word),
            [&](sqlite3_stmt* row) { ids.push_back(sqlite3_column_int64(row, 0)); });
        return ids;
    }

    // Whether the index holds exactly the text of collinfo; FTS5's own check.
    QString indexProblems() const {
        // The rank of 1 makes FTS5 compare the index with the content table too, not only with
        // itself. An empty string means that no difference was found.
        return test::errorOf([this] {
            runSql(QStringLiteral("INSERT INTO collsearch(collsearch, rank) VALUES ('integrity-check', 1)"));
        });
    }

    // Only asks and builds nothing, so a test can look at the state between two calls of ensure.
    bool current() const {
        const SqliteDatabase db = DatabaseFiles::openForReading(database);
        return SearchIndex::isCurrent(db.get());
    }

    // The catalogue is indexed anew at each call, so a node added a moment ago is found. A record
    // under two nodes gives two names.
    QStringList found(const QString& text) {
        const auto index = CatalogueIndex::build(catalogue);
        ReadConnection connection(database);
        const std::vector<SearchResult> results =
            CollectionSearch::run(connection, *index, SearchQuery::parse(text), index->allItems()).value();
        QStringList names;
        for (const SearchResult& result : results)
            names << result.name;
        return names;
    }
};

TEST_F(Index, IsMadeFromEveryRecordWhenMissingAndThenLeftAsItIs) {
    EXPECT_FALSE(current());
    EXPECT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
    EXPECT_TRUE(current());
    EXPECT_EQ(indexProblems(), QString());
    EXPECT_EQ(indexed(QStringLiteral("釉色莹润")), std::vector<qint64>{1});
    // Record 3 has no node, yet it is indexed: the index is made from the records and not from the
    // catalogue.
    EXPECT_EQ(indexed(QStringLiteral("孤儿记录")), std::vector<qint64>{3});
    EXPECT_EQ(SearchIndex::ensure(database), SearchIndex::State::Current);
}

TEST_F(Index, FollowsEveryChangeTheProgramMakesToARecord) {
    ASSERT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);

    // A record edited as the item editor stores it.
    CollectionStore store(database);
    {
        ItemRecord record = store.readItem(2).value();
        record.BZ = QStringLiteral("新写的备注内容");
        store.writeItem(2, record);
    }
    EXPECT_EQ(indexed(QStringLiteral("新写的备注")), std::vector<qint64>{2});
    // The old text has to leave the index when the new one enters, or record 2 would still match
    // words it no longer holds.
    EXPECT_TRUE(indexed(QStringLiteral("口沿有冲")).empty());

    // A new record: the placeholder's ID is the record's, not a row of the index.
    const int added = store.addPlaceholderItem();
    // The fixture's records end at 6, so the next ID is 7.
    EXPECT_EQ(added, 7);
    {
        ItemRecord record;
        record.CPND = QStringLiteral("新石器时代");
        store.writeItem(added, record);
    }
    EXPECT_EQ(indexed(QStringLiteral("新石器")), std::vector<qint64>{7});
    // A search returns nodes, so the new record needs one before it can be found; the name 陶罐
    // comes from there.
    XmlNode item = category(QStringLiteral("铜器")).appendElement(CatalogueElement::itemTag());
    item.setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("陶罐"));
    item.setAttribute(CatalogueElement::idAttribute(), added);
    EXPECT_EQ(found(QStringLiteral("新石器")), QStringList{QStringLiteral("陶罐")});

    // The addition cancelled.
    store.discardItem(added);
    // The node 陶罐 is still in the catalogue, so the empty search below is due to the discarded
    // record and not to a missing node.
    EXPECT_TRUE(indexed(QStringLiteral("新石器")).empty());
    EXPECT_EQ(found(QStringLiteral("新石器")), QStringList());
    EXPECT_EQ(indexProblems(), QString());
}

TEST_F(Index, ARolledBackChangeLeavesItAsItWas) {
    ASSERT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
    // One change of each kind, since updating, deleting and inserting each touch the index in
    // their own way. All of it must be undone together with collinfo.
    runSql(QStringLiteral("BEGIN; "
                          "UPDATE collinfo SET BZ='临时写入的词' WHERE ID=1; "
                          "DELETE FROM collinfo WHERE ID=2; "
                          "INSERT INTO collinfo (ID, CPND) VALUES (8, '临时写入的年代'); "
                          "ROLLBACK"));
    // Both the new note of record 1 and the period of record 8 begin with these words, so one
    // query covers the update and the insertion. Record 2 being found below covers the deletion.
    EXPECT_TRUE(indexed(QStringLiteral("临时写入")).empty());
    EXPECT_EQ(indexed(QStringLiteral("釉色莹润")), std::vector<qint64>{1});
    EXPECT_EQ(indexed(QStringLiteral("口沿有冲")), std::vector<qint64>{2});
    EXPECT_EQ(indexProblems(), QString());
}

TEST_F(Index, OneMadeDifferentlyIsMadeAnew) {
    // As a build that indexed the notes only would have left it.
    runSql(QStringLiteral(
        "CREATE VIRTUAL TABLE collsearch USING fts5(BZ, content='collinfo', content_rowid='ID', "
        "tokenize='trigram'); "
        "INSERT INTO collsearch(collsearch) VALUES ('rebuild'); "
        "CREATE TRIGGER collsearch_insert AFTER INSERT ON collinfo BEGIN "
        "INSERT INTO collsearch(rowid, BZ) VALUES (new.ID, new.BZ); END"));
    // A table of the right name is there and filled, but it has one column and a trigger for
    // insertions alone, so its mere existence must not count as current.
    EXPECT_FALSE(current());
    EXPECT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
    EXPECT_TRUE(current());
    EXPECT_EQ(indexed(QStringLiteral("Sotheby")), std::vector<qint64>{4});
    EXPECT_EQ(indexProblems(), QString());
}

TEST_F(Index, IsMadeAnewAfterItsTriggersWereRemoved) {
    ASSERT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
    // What a build without FTS5 does, and then a change the index does not follow.
    runSql(
        QStringLiteral("DROP TRIGGER collsearch_update; UPDATE collinfo SET BZ='无索引时写的' WHERE ID=2"));
    EXPECT_FALSE(current());
    // Putting the trigger back would not be enough: the note written while it was gone would stay
    // out of the index, and the old one would stay in.
    EXPECT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
    EXPECT_EQ(indexed(QStringLiteral("无索引时写")), std::vector<qint64>{2});
    EXPECT_TRUE(indexed(QStringLiteral("口沿有冲")).empty());
    EXPECT_EQ(indexProblems(), QString());
}

TEST_F(Index, ChangesNothingWhenStoppedBeforeItIsMade) {
    std::stop_source stop;
    stop.request_stop();
    // No value means stopped, as distinct from Rebuilt and Current.
    EXPECT_EQ(SearchIndex::ensure(database, stop.get_token()), std::nullopt);
    EXPECT_FALSE(current());
    // No index table to ask.
    EXPECT_FALSE(test::errorOf([this] { indexed(QStringLiteral("釉色莹润")); }).isEmpty());
}

TEST_F(Index, AMissingDatabaseIsAnErrorNamingIt) {
    const QString missing = folder.file(QStringLiteral("nothing.dat"));
    EXPECT_TRUE(test::errorOf([&] { SearchIndex::ensure(missing); }).contains(QStringLiteral("nothing.dat")));
    // SQLite creates a missing file when it opens one for writing by default; ensure must not
    // leave an empty database behind.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
} // namespace koravel

namespace koravel {
namespace {

// The index is filled two records a step; between the first and the second step the program
// changes records on both sides of what is filled so far (IDs 1 and 2 are in, 4 to 6 are not).
TEST_F(Index, IsFilledStepByStepAndFollowsTheChangesMadeBetweenTheSteps) {
    std::vector<qint64> steps;
    const auto changeBetween = [&](const SearchIndex::Progress& progress) {
        steps.push_back(progress.filled);
        // last is the highest ID and not a number of records: it goes from 6 to 7 although only
        // five records remain after the changes below.
        EXPECT_EQ(progress.last, steps.size() == 1 ? 6 : 7);
        // The changes are made once; a second round would fail on inserting ID 7 again.
        if (steps.size() > 1)
            return;
        EXPECT_FALSE(current());
        // Record 1 must be corrected in the filled part, while 5 must enter once, with its new
        // text. Record 7 lies beyond the end known at the first step. The statements write on
        // another connection, so they succeed only if the step has ended its own write transaction
        // before it reports.
        runSql(QStringLiteral("UPDATE collinfo SET BZ = '补写的说明' WHERE ID = 1;"
                              "UPDATE collinfo SET BZ = '后来的说明' WHERE ID = 5;"
                              "DELETE FROM collinfo WHERE ID = 2;"
                              "DELETE FROM collinfo WHERE ID = 6;"
                              "INSERT INTO collinfo (ID, BZ) VALUES (7, '新添的藏品');"));
        // Meanwhile a search reads collinfo itself.
        EXPECT_EQ(found(QStringLiteral("补写的说明")),
                  (QStringList{QStringLiteral("青花缠枝莲纹瓶"), QStringLiteral("青花瓶（复品）")}));
    };
    EXPECT_EQ(SearchIndex::ensure(database, {}, 2, changeBetween), SearchIndex::State::Rebuilt);
    EXPECT_EQ(steps.front(), 2);
    // With a single step the callback would never have seen the new end, 7.
    EXPECT_GT(steps.size(), 1u);
    EXPECT_TRUE(current());
    EXPECT_EQ(indexProblems(), QString());
    EXPECT_EQ(indexed(QStringLiteral("补写的说明")), std::vector<qint64>{1});
    EXPECT_EQ(indexed(QStringLiteral("后来的说明")), std::vector<qint64>{5});
    EXPECT_EQ(indexed(QStringLiteral("新添的藏品")), std::vector<qint64>{7});
    EXPECT_TRUE(indexed(QStringLiteral("锈色自然")).empty());
}

TEST_F(Index, StoppedHalfWayGoesOnFromThereAtTheNextCall) {
    std::stop_source stop;
    // The stop is requested from the first report, after two records are in and before the fill is
    // complete.
    EXPECT_EQ(SearchIndex::ensure(database, stop.get_token(), 2,
                                  [&](const SearchIndex::Progress&) { stop.request_stop(); }),
              std::nullopt);
    EXPECT_FALSE(current());
    // Record 5 is not filled yet, and this change falls between the two calls, when no fill is
    // running.
    runSql(QStringLiteral("UPDATE collinfo SET BZ = '停下以后写的' WHERE ID = 5"));
    std::vector<qint64> steps;
    EXPECT_EQ(
        SearchIndex::ensure(database, {}, 2,
                            [&](const SearchIndex::Progress& progress) { steps.push_back(progress.filled); }),
        SearchIndex::State::Rebuilt);
    // Records 1 and 2 were in already: the first step of the second call goes on after them.
    ASSERT_FALSE(steps.empty());
    // A fill begun from scratch would report 2 first, as in the test above.
    EXPECT_GT(steps.front(), 2);
    EXPECT_EQ(indexProblems(), QString());
    EXPECT_EQ(indexed(QStringLiteral("停下以后写的")), std::vector<qint64>{5});
}

} // namespace
} // namespace koravel
