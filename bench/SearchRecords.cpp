// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/SearchRecords.h"

#include "core/database/SqliteCalls.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/CollectionSearch.h"
#include "core/search/ReadConnection.h"
#include "core/store/CollectionDatabase.h"

#include <sqlite3.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace koravel::bench {
namespace {

// Fills a collection database with made-up records and queries them in three ways.
// writeSearchRecords draws the words below with a generator of fixed start and mixes a rare and a
// common search word into the notes. On such a database likeScan looks for a word with plain SQL,
// search does so through the program's index and CollectionSearch, and plainSum has SQLite add up
// the number columns.
const std::array<const char*, 14> eras{"新石器时代", "商", "西周", "春秋", "战国", "秦",   "汉",
                                       "唐",         "宋", "元",   "明",   "清代", "民国", "现代"};
const std::array<const char*, 12> materials{"瓷",   "玉", "青铜", "铜", "木", "纸本",
                                            "绢本", "银", "金",   "石", "竹", "漆"};
const std::array<const char*, 6> conditions{"上品", "中品", "下品", "完好", "微瑕", "残"};
const std::array<const char*, 14> places{"北京", "上海", "天津", "杭州", "苏州", "南京", "西安",
                                         "洛阳", "广州", "香港", "台北", "伦敦", "纽约", "东京"};
// One to three of these make up a record's notes. They are bound as parameters, so the apostrophes
// in two of them need no escaping.
const std::array<const char*, 24> phrases{
    "釉色莹润",  "品相完好",   "包浆自然", "传世品",   "附原盒",   "有修复痕迹", "口沿微磕", "胎质细腻",
    "纹饰清晰",  "购自拍卖会", "旧藏",     "出版著录", "开片自然", "器形规整",   "锈色斑驳", "刀工精细",
    "Sotheby's", "Christie's", "玉质温润", "墨色浓淡", "裱工完好", "钤印清楚",   "铭文可辨", "沁色自然"};

// A linear congruential generator modulo 2^64, the wrap-around being part of it. The fixed start
// gives each new object the same sequence, so an added or removed draw changes all values after
// it.
class Random {
public:
    unsigned next(unsigned bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used.
        // The result lies between 0 and bound - 1; bound must not be 0.
        return unsigned(state_ >> 33) % bound;
    }

private:
    unsigned long long state_ = 42;
};

// Accepts the codes of success: OK from exec, DONE from an insert's step and ROW from a query's.
// Others throw SQLite's message for the connection's latest error, so it has to be called before
// the next call on `db`.
void check(sqlite3* db, int code) {
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void bind(sqlite3_stmt* row, int index, const QByteArray& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text. Many callers pass temporaries that are gone
    // before the statement is stepped.
    sqlite3_bind_text(row, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

void writeSearchRecords(const QString& path, int items) {
    CollectionDatabase::createIfMissing(path);
    const SqliteDatabase db = sqlite::openExisting(path);
    // One transaction around all inserts; otherwise SQLite would commit each row by itself, which
    // is far slower.
    check(db.get(), sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr));
    const SqliteStatement insert = sqlite::prepare(
        db.get(),
        QStringLiteral(
            "INSERT INTO collinfo (ID, CPBH, CPSL, CPND, CPCZ, CPCC, CPZL, GMSJ, GMJG, CPPX, SZJG, "
            "GMDD, BZ) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        QStringLiteral("bench"));
    Random random;
    for (int id = 1; id <= items; ++id) {
        sqlite3_stmt* row = insert.get();
        QByteArray notes;
        for (unsigned n = 1 + random.next(3); n > 0; --n)
            notes += QByteArray(phrases[random.next(phrases.size())]) + "，";
        // About one record in 100 gets the rare word and one in 10 the common one, drawn
        // independently, so some have both. Of 10000 records that is roughly 100 and 1000.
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
        // The fixed digits keep the date's width constant: months run from 01 to 09 and days from
        // 10 to 18. Draws of 3, 4 and 6 give 1993-05-16 00:00:00.
        bind(row, 8,
             QByteArray::number(1990 + random.next(35)) + "-0" + QByteArray::number(1 + random.next(9)) +
                 "-1" + QByteArray::number(random.next(9)) + " 00:00:00");
        // Drawn in hundredths: from 0 to 9999.99 here, and to 19999.99 for SZJG below.
        sqlite3_bind_double(row, 9, random.next(1'000'000) / 100.0);
        bind(row, 10, conditions[random.next(conditions.size())]);
        sqlite3_bind_double(row, 11, random.next(2'000'000) / 100.0);
        bind(row, 12, places[random.next(places.size())]);
        bind(row, 13, notes);
        check(db.get(), sqlite3_step(row));
        // The statement must be reset before it can be bound again. The old values stay bound, but
        // each turn sets all thirteen.
        sqlite3_reset(row);
    }
    check(db.get(), sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr));
}

std::size_t likeScan(sqlite3* db, const char* word) {
    const SqliteStatement scan = sqlite::prepare(
        db,
        QStringLiteral(
            "SELECT ID FROM collinfo WHERE CPBH LIKE ?1 OR CPND LIKE ?1 OR CPCZ LIKE ?1 OR CPCC LIKE ?1 "
            "OR CPPX LIKE ?1 OR GMDD LIKE ?1 OR BZ LIKE ?1"),
        QStringLiteral("bench"));
    // One binding serves all seven columns, as they share ?1. The leading % keeps SQLite from
    // using an ordinary index, so the rows are read one by one. A % or _ inside `word` would act
    // as a wildcard.
    bind(scan.get(), 1, QByteArray("%") + word + "%");
    std::vector<int> ids;
    while (sqlite3_step(scan.get()) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int(scan.get(), 0));
    return ids.size();
}

// An aggregate without GROUP BY gives exactly one row, so a single step does the whole sum; the
// values themselves are not read.
void plainSum(sqlite3* db) {
    const SqliteStatement sum =
        sqlite::prepare(db, QStringLiteral("SELECT count(*), sum(CPSL), sum(GMJG), sum(SZJG) FROM collinfo"),
                        QStringLiteral("bench"));
    check(db, sqlite3_step(sum.get()));
}

// Parsing the word is part of the call, so a timing around it includes that. The search is run
// over all items of the index, and the number of hits is returned.
std::size_t search(ReadConnection& connection, const CatalogueIndex& index, const char* word) {
    const SearchQuery query = SearchQuery::parse(QString::fromUtf8(word));
    return CollectionSearch::run(connection, index, query, index.allItems()).value().size();
}

} // namespace koravel::bench
