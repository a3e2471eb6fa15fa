// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-bench-search: search and totals over a collection of a million items, each measured
// against the plain SQL it must be compared with, run alternately five times each; prints the
// medians and their ratios, with the targets. The records are varied (eras, materials, places,
// notes drawn from lists), so that a word matches a realistic share of them: the rare word is in
// about 1 % of the records, the common one in about 10 %.

#include "bench/CatalogueWriter.h"
#include "bench/Harness.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/database/SqliteCalls.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/CollectionSearch.h"
#include "core/search/ReadConnection.h"
#include "core/search/SearchIndex.h"
#include "core/search/TotalsQuery.h"
#include "core/store/CollectionDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace koravel;
using namespace koravel::bench;

constexpr int kItems = 1'000'000;

const std::array<const char*, 14> eras{"新石器时代", "商", "西周", "春秋", "战国", "秦",   "汉",
                                       "唐",         "宋", "元",   "明",   "清代", "民国", "现代"};
const std::array<const char*, 12> materials{"瓷",   "玉", "青铜", "铜", "木", "纸本",
                                            "绢本", "银", "金",   "石", "竹", "漆"};
const std::array<const char*, 6> conditions{"上品", "中品", "下品", "完好", "微瑕", "残"};
const std::array<const char*, 14> places{"北京", "上海", "天津", "杭州", "苏州", "南京", "西安",
                                         "洛阳", "广州", "香港", "台北", "伦敦", "纽约", "东京"};
const std::array<const char*, 24> phrases{
    "釉色莹润",  "品相完好",   "包浆自然", "传世品",   "附原盒",   "有修复痕迹", "口沿微磕", "胎质细腻",
    "纹饰清晰",  "购自拍卖会", "旧藏",     "出版著录", "开片自然", "器形规整",   "锈色斑驳", "刀工精细",
    "Sotheby's", "Christie's", "玉质温润", "墨色浓淡", "裱工完好", "钤印清楚",   "铭文可辨", "沁色自然"};
// In about 1 % and 10 % of the notes.
const char* const rareWord = "底足修复";
const char* const commonWord = "乾隆年制";

class Random {
public:
    unsigned next(unsigned bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return unsigned(state_ >> 33) % bound;
    }

private:
    unsigned long long state_ = 42;
};

void check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void bind(sqlite3_stmt* row, int index, const QByteArray& text) {
    sqlite3_bind_text(row, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

void writeRecords(const QString& path) {
    CollectionDatabase::createIfMissing(path);
    const SqliteDatabase db = sqlite::openExisting(path);
    check(db.get(), sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr));
    const SqliteStatement insert = sqlite::prepare(
        db.get(),
        QStringLiteral(
            "INSERT INTO collinfo (ID, CPBH, CPSL, CPND, CPCZ, CPCC, CPZL, GMSJ, GMJG, CPPX, SZJG, "
            "GMDD, BZ) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("bench"));
    Random random;
    for (int id = 1; id <= kItems; ++id) {
        sqlite3_stmt* row = insert.get();
        QByteArray notes;
        for (unsigned n = 1 + random.next(3); n > 0; --n)
            notes += QByteArray(phrases[random.next(phrases.size())]) + "，";
        if (random.next(100) == 0)
            notes += rareWord;
        if (random.next(10) == 0)
            notes += commonWord;
        sqlite3_bind_int(row, 1, id);
        bind(row, 2, QByteArray("KR-") + QByteArray::number(id));
        sqlite3_bind_int(row, 3, 1 + int(random.next(4)));
        bind(row, 4, eras[random.next(eras.size())]);
        bind(row, 5, materials[random.next(materials.size())]);
        bind(row, 6, "高 " + QByteArray::number(5 + random.next(60)) + " 厘米");
        sqlite3_bind_double(row, 7, random.next(5000) / 1000.0);
        bind(row, 8,
             QByteArray::number(1990 + random.next(35)) + "-0" + QByteArray::number(1 + random.next(9)) +
                 "-1" + QByteArray::number(random.next(9)) + " 00:00:00");
        sqlite3_bind_double(row, 9, random.next(1'000'000) / 100.0);
        bind(row, 10, conditions[random.next(conditions.size())]);
        sqlite3_bind_double(row, 11, random.next(2'000'000) / 100.0);
        bind(row, 12, places[random.next(places.size())]);
        bind(row, 13, notes);
        check(db.get(), sqlite3_step(row));
        sqlite3_reset(row);
    }
    check(db.get(), sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr));
}

// The baseline of a search: a plain LIKE full scan over the text columns the search reads.
std::size_t likeScan(sqlite3* db, const char* word) {
    const SqliteStatement scan = sqlite::prepare(
        db,
        QStringLiteral(
            "SELECT ID FROM collinfo WHERE CPBH LIKE ?1 OR CPND LIKE ?1 OR CPCZ LIKE ?1 OR CPCC LIKE ?1 "
            "OR CPPX LIKE ?1 OR GMDD LIKE ?1 OR BZ LIKE ?1"),
        QStringLiteral("bench"));
    bind(scan.get(), 1, QByteArray("%") + word + "%");
    std::vector<int> ids;
    while (sqlite3_step(scan.get()) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int(scan.get(), 0));
    return ids.size();
}

// The baseline of the totals: one plain sum over the whole table.
void plainSum(sqlite3* db) {
    const SqliteStatement sum =
        sqlite::prepare(db, QStringLiteral("SELECT count(*), sum(CPSL), sum(GMJG), sum(SZJG) FROM collinfo"),
                        QStringLiteral("bench"));
    check(db, sqlite3_step(sum.get()));
}

std::size_t search(ReadConnection& connection, const CatalogueIndex& index, const char* word) {
    const SearchQuery query = SearchQuery::parse(QString::fromUtf8(word));
    return CollectionSearch::run(connection, index, query, index.allItems()).value().size();
}

void printRow(const char* name, const MedianPair& pair, double target) {
    std::printf("| %s | %.3f s | %.3f s | %.3f | ≤ %.2f |\n", name, pair.work, pair.baseline,
                pair.work / pair.baseline, target);
}

} // namespace

int main() {
    try {
        QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        const QString tree = folder.filePath(QStringLiteral("tree.xml"));
        const QString database = folder.filePath(QStringLiteral("Database.dat"));
        std::fprintf(stderr, "koravel-bench-search: writing a collection of a million items\n");
        CatalogueWriter::writeNested(tree, {10, 10, 10}, kItems / 1000);
        writeRecords(database);
        const qint64 withoutIndex = QFileInfo(database).size();

        std::fprintf(stderr, "koravel-bench-search: making the search index\n");
        const double indexing = secondsOf([&] { SearchIndex::ensure(database); });
        const qint64 withIndex = QFileInfo(database).size();

        CatalogueDocument document;
        document.open(tree);
        const MedianPair nameIndex =
            medianPairSeconds([&] { CatalogueIndex::build(document); }, [&] { document.open(tree); });
        const auto index = CatalogueIndex::build(document);

        ReadConnection connection(database);
        const SqliteDatabase plain = sqlite::openExisting(database);
        std::fprintf(stderr, "koravel-bench-search: searching\n");
        std::printf("Nodes found: rare word %zu, common word %zu, 瓷 %zu, 北京 %zu\n",
                    search(connection, *index, rareWord), search(connection, *index, commonWord),
                    search(connection, *index, "瓷"), search(connection, *index, "北京"));
        const MedianPair rare = medianPairSeconds([&] { search(connection, *index, rareWord); },
                                                  [&] { likeScan(plain.get(), rareWord); });
        const MedianPair common = medianPairSeconds([&] { search(connection, *index, commonWord); },
                                                    [&] { likeScan(plain.get(), commonWord); });
        const MedianPair one = medianPairSeconds([&] { search(connection, *index, "瓷"); },
                                                 [&] { likeScan(plain.get(), "瓷"); });
        const MedianPair two = medianPairSeconds([&] { search(connection, *index, "北京"); },
                                                 [&] { likeScan(plain.get(), "北京"); });
        std::fprintf(stderr, "koravel-bench-search: totals\n");
        const MedianPair totals =
            medianPairSeconds([&] { TotalsQuery::of(connection, index->idsOf(index->allItems())).value(); },
                              [&] { plainSum(plain.get()); });

        std::printf("Database.dat %.0f MB without the search index, %.0f MB with it; index made in %.1f s\n",
                    withoutIndex / 1e6, withIndex / 1e6, indexing);
        std::printf("| case | median | baseline median | ratio | target |\n|---|---|---|---|---|\n");
        printRow("search, word of 4 characters in 1 % (baseline: LIKE scan)", rare, 0.10);
        printRow("search, word of 4 characters in 10 % (baseline: LIKE scan)", common, 0.10);
        printRow("search, 1 character (baseline: LIKE scan)", one, 1.2);
        printRow("search, 2 characters (baseline: LIKE scan)", two, 1.2);
        printRow("totals of the root (baseline: SELECT sum(...))", totals, 3.0);
        std::printf("Name index, built at the first search: %.3f s; opening tree.xml: %.3f s\n",
                    nameIndex.work, nameIndex.baseline);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "koravel-bench-search: %s\n", error.what());
        return 1;
    }
}
