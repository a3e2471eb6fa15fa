// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/SearchQuery.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// A term in a few words: "any 清代", "CPND 清", "name 碗", "GMJG > 10000", "GMSJ >= 2019-01-05",
// "CPBH repeated".
QString described(const SearchTerm& term) {
    switch (term.kind) {
    case SearchTerm::Kind::AnyText:
        return QStringLiteral("any ") + term.word;
    case SearchTerm::Kind::Field:
        // The item's name has no column, so an empty one is written as "name".
        return (term.field.column.isEmpty() ? QStringLiteral("name") : term.field.column) + u' ' + term.word;
    case SearchTerm::Kind::RepeatedNumber:
        return term.field.column + QStringLiteral(" repeated");
    case SearchTerm::Kind::Comparison:
        // QString::number keeps six significant digits: 12000.5 comes out whole, but 1234567 would
        // read 1.23457e+06, so the numbers in the cases have to stay short.
        return QStringLiteral("%1 %2 %3")
            .arg(term.field.column, comparisonSign(term.comparison),
                 term.field.kind == FieldKind::Date ? term.date.toString(Qt::ISODate)
                                                    : QString::number(term.number));
    }
    // Each kind above returns; this line serves a value outside the enumeration.
    return {};
}

// Keeps the order of the terms. A query without terms gives an empty string, which is what blank
// input is compared with.
QString described(const SearchQuery& query) {
    QStringList terms;
    for (const SearchTerm& term : query.terms())
        terms << described(term);
    return terms.join(QStringLiteral(" | "));
}

// What the user types, and the terms it must give in the notation of described, joined by " | ".
struct Parsing {
    const char* input;
    const char* terms;
};

TEST(SearchQuery, ParsesWordsFieldsAndComparisons) {
    // Some cases show where the text is cut. In 相关备注:a:b only the first colon separates, leaving
    // a:b as the word. In a"b c"d the quotes vanish but protect the blank, giving the one word "ab
    // cd". For ￥12,000.50 the currency sign and the comma are dropped, giving 12000.5, and
    // 2019-1-5 is read as 2019-01-05.
    const Parsing cases[] = {
        {"清代", "any 清代"},
        {"清代 上海", "any 清代 | any 上海"},
        {"  清代\u3000上海  ", "any 清代 | any 上海"},
        {"", ""},
        {" \u3000 ", ""},
        // Every name of a field: caption, caption without 藏品, column in any case, with either colon.
        {"藏品年代:清", "CPND 清"},
        {"年代:清", "CPND 清"},
        {"CPND:清", "CPND 清"},
        {"cpnd:清", "CPND 清"},
        {"年代：清", "CPND 清"},
        {"编号:QH 材质:瓷 尺寸:30 品相:上品", "CPBH QH | CPCZ 瓷 | CPCC 30 | CPPX 上品"},
        {"购买地点:北京 相关备注:釉 BZ:冲", "GMDD 北京 | BZ 釉 | BZ 冲"},
        {"名称:碗", "name 碗"},
        {"藏品名称:碗", "name 碗"},
        {"相关备注:a:b", "BZ a:b"},
        {"款识:宣德 款识铭文：大明 来源:佳士得", "marks 宣德 | marks 大明 | provenance 佳士得"},
        {"位置:书房 存放位置:\"书房 › 柜一\"", "location 书房 | location 书房 › 柜一"},
        // Every comparison, on numbers and dates.
        {"购买价格>10000", "GMJG > 10000"},
        {"购买价格>=10000", "GMJG >= 10000"},
        {"市值价格<5000", "SZJG < 5000"},
        {"市值价格<=5000", "SZJG <= 5000"},
        {"GMJG=800", "GMJG = 800"},
        {"数量>1 藏品数量<=3", "CPSL > 1 | CPSL <= 3"},
        {"重量>0.5", "CPZL > 0.5"},
        {"SZJG>=￥12,000.50", "SZJG >= 12000.5"},
        {"购买价格>-1", "GMJG > -1"},
        {"购买时间>2019-01-01", "GMSJ > 2019-01-01"},
        {"购买时间<=2019-1-5", "GMSJ <= 2019-01-05"},
        {"gmsj=2020-02-29", "GMSJ = 2020-02-29"},
        {"购买时间＞＝2019-01-01 购买价格＜100", "GMSJ >= 2019-01-01 | GMJG < 100"},
        // Quotes keep blanks and signs as text.
        {"\"年代:清\"", "any 年代:清"},
        {"相关备注:\"釉色 莹润\"", "BZ 釉色 莹润"},
        {"“青花 瓷”", "any 青花 瓷"},
        {"\"青花 瓷", "any 青花 瓷"},
        {"\"\" 清", "any 清"},
        {"a\"b c\"d", "any ab cd"},
        // The repeated numbers, unless 重复 is quoted or another field's.
        {"藏品编号:重复 编号：重复 cpbh:重复", "CPBH repeated | CPBH repeated | CPBH repeated"},
        {"编号:\"重复\" 编号:重复品 年代:重复", "CPBH 重复 | CPBH 重复品 | CPND 重复"},
        // A sign at the start names no field.
        {":清", "any :清"},
        {">5", "any >5"},
    };
    for (const Parsing& each : cases) {
        const SearchQuery query = SearchQuery::parse(QString::fromUtf8(each.input));
        // The parser's message is printed with the input, so a failure shows which case was
        // refused and why. The loop goes on to the remaining cases.
        EXPECT_TRUE(query.isValid()) << each.input << ": " << query.error().toStdString();
        EXPECT_EQ(described(query), QString::fromUtf8(each.terms)) << each.input;
    }
}

// The message is the beginning of the one expected, not always the whole: only the first case
// spells out the list of fields.
struct Refusal {
    const char* input;
    const char* message;
};

TEST(SearchQuery, RefusesBadInputWithAMessage) {
    // An unknown name before a sign is refused rather than searched for as text, and part of a
    // caption is no name: neither 藏品 nor 备注 will do. Messages repeat the name as it was typed, so
    // GMSJ stays GMSJ. 1e999 is beyond the range of a double, and 2019-02-29 is refused because
    // 2019 is no leap year, whereas 2020-02-29 is taken in the test above.
    const Refusal cases[] = {
        {"朝代:清", "没有“朝代”这个字段；可以查找的字段有：名称、编号、数量、年代、材质、尺寸、重量、购买时间"
                    "、购买价格、"
                    "品相、市值价格、购买地点、相关备注、款识、来源、位置"},
        {"藏品:清", "没有“藏品”这个字段"},
        {"备注:清", "没有“备注”这个字段"},
        {"年代>清", "“年代”是文字，不能比较大小；请用“年代:词”查找"},
        {"名称=碗", "“名称”是文字，不能比较大小；请用“名称:词”查找"},
        {"位置>3", "“位置”是文字，不能比较大小；请用“位置:词”查找"},
        {"购买价格:100", "“购买价格”是数字，请用 >、<、>=、<= 或 = 比较，例如 购买价格>1000"},
        {"GMSJ:2019", "“GMSJ”是日期，请用 >、<、>=、<= 或 = 比较，例如 GMSJ>2019-01-01"},
        {"购买价格>abc", "“abc”不是数字"},
        {"购买价格>1e999", "“1e999”不是数字"},
        {"购买价格>12元", "“12元”不是数字"},
        {"购买时间>2019-13-01", "“2019-13-01”不是日期，日期写作 YYYY-MM-DD，例如 2019-01-01"},
        {"购买时间>2019-02-29", "“2019-02-29”不是日期"},
        {"购买时间>2019/01/01", "“2019/01/01”不是日期"},
        {"购买时间>20190101", "“20190101”不是日期"},
        {"年代:", "“年代:”后面缺少要查找的内容"},
        {"购买价格>=", "“购买价格>=”后面缺少要查找的内容"},
        {"清代 朝代:清", "没有“朝代”这个字段"},
    };
    for (const Refusal& each : cases) {
        const SearchQuery query = SearchQuery::parse(QString::fromUtf8(each.input));
        EXPECT_FALSE(query.isValid()) << each.input;
        EXPECT_TRUE(query.error().startsWith(QString::fromUtf8(each.message)))
            << each.input << ": " << query.error().toStdString();
        // One bad term refuses the whole query: in the last case 清代 is fine by itself, but it is
        // not kept either.
        EXPECT_TRUE(query.terms().empty()) << each.input;
    }
}

// An input, and whether the parser must accept it.
struct Length {
    QString input;
    bool taken;
};

// Characters are counted as the user sees them: one outside the Basic Multilingual Plane (two
// UTF-16 units) counts once.
TEST(SearchQuery, TakesAWordOfUpTo64CharactersAndRefusesALongerOneSayingHowLongAWordMayBe) {
    // Built from the constant, while the messages below spell out 64; changing the limit means
    // changing those texts too.
    const QString longest(SearchQuery::kLongestWord, u'x');
    // One character in two UTF-16 units: 64 of them are 128 units and still taken, 65 are refused.
    // A limit on QString::size() would refuse them from the 33rd on.
    const QString emoji = QStringLiteral("\U0001F3FA");
    // A field's name adds to the input but not to the word: 相关备注: with 64 letters is 69 units long
    // and taken. Quotes do not lift the limit: the quoted word after 清代 has 65 letters and is
    // refused.
    const Length cases[] = {
        {longest, true},
        {longest + u'x', false},
        {QString(SearchQuery::kLongestWord, u'瓷'), true},
        {QString(SearchQuery::kLongestWord + 1, u'瓷'), false},
        {emoji.repeated(SearchQuery::kLongestWord), true},
        {emoji.repeated(SearchQuery::kLongestWord + 1), false},
        {QStringLiteral("相关备注:") + longest, true},
        {QStringLiteral("相关备注:") + longest + u'x', false},
        {QStringLiteral("清代 \"") + longest + QStringLiteral("x\""), false},
        // Only the text looked for counts, not the field's name.
        {QStringLiteral("款识:") + longest, true},
        {QStringLiteral("款识:") + longest + u'x', false},
        {QString(10000, u'x'), false},
    };
    for (const Length& each : cases) {
        const SearchQuery query = SearchQuery::parse(each.input);
        // The size printed is in UTF-16 units, so for the emoji it is twice the number of
        // characters.
        EXPECT_EQ(query.isValid(), each.taken)
            << each.input.size() << " units: " << query.error().toStdString();
        if (!each.taken) {
            // Only the end is compared, because the message begins with the word itself, which
            // differs from case to case.
            EXPECT_TRUE(query.error().endsWith(QStringLiteral("太长：一个词最多 64 个字符")))
                << query.error().toStdString();
        }
    }
    // The message quotes the first ten characters and an ellipsis in place of all 100, so it stays
    // short however long the input is.
    EXPECT_EQ(SearchQuery::parse(QString(100, u'x')).error(),
              QStringLiteral("搜索词“xxxxxxxxxx…”太长：一个词最多 64 个字符"));
}

} // namespace
} // namespace koravel
