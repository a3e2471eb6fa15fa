// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CsvEncoding.h"
#include "core/exchange/CsvImportTable.h"
#include "core/exchange/CsvText.h"
#include "core/exchange/ImportMapping.h"
#include "core/text/TextConverter.h"
#include "tests/support/core/ErrorOf.h"

#include <gtest/gtest.h>

#include <optional>

namespace koravel {
namespace {

// Checks the reading of a CSV file in separate stages: splitting text into records, finding and
// decoding the encoding, demanding a header, and mapping header cells to fields. Input is built in
// place, so no file is opened. Lines count from 1, and both the parser's records and the decoder's
// messages use that count to point into the file. gb18030 makes the bytes for the encoding tests
// by converting the text's UTF-8 form.
QByteArray gb18030(const QString& text) {
    TextConverter converter("GB18030", "UTF-8");
    return converter.convert(text.toUtf8(), [](const char*&, std::size_t&, QByteArray&) { return false; });
}

TEST(CsvText, RecordsStartOnTheLineTheirFirstCellIsOnWhateverTheLineBreaks) {
    const QString text =
        QStringLiteral("a,b\r\n\"x\ny\",\"say \"\"hi\"\"\"\r\n\r\nlast,\"c,d\"\rcr only\nlf,\n");
    const CsvText::Parsed parsed = CsvText::parse(text);
    ASSERT_EQ(parsed.records.size(), 5u);
    EXPECT_EQ(parsed.records[0].cells, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(parsed.records[1].cells, QStringList({QStringLiteral("x\ny"), QStringLiteral("say \"hi\"")}));
    EXPECT_EQ(parsed.records[1].line, 2);
    EXPECT_EQ(parsed.records[2].cells, QStringList({QStringLiteral("last"), QStringLiteral("c,d")}));
    EXPECT_EQ(parsed.records[2].line, 5);
    EXPECT_EQ(parsed.records[3].cells, QStringList({QStringLiteral("cr only")}));
    EXPECT_EQ(parsed.records[3].line, 6);
    // The comma at the end opens one more cell, which is empty, while the line break that ends the
    // text opens no further record.
    EXPECT_EQ(parsed.records[4].cells, QStringList({QStringLiteral("lf"), QString()}));
    EXPECT_EQ(parsed.records[4].line, 7);
    // Lines count from 1, so 0 is free to mean that no quote was left open.
    EXPECT_EQ(parsed.unclosedQuoteLine, 0);
}

TEST(CsvText, WrittenRecordsParseBackToTheSameCells) {
    // Each cell would be damaged by careless writing: a bare comma would split it, a bare quote or
    // line break would be taken as syntax, and trimming would cost the last one its spaces. The
    // lone \r needs quoting as much as \r\n, since it ends a line too.
    const QStringList cells{QStringLiteral("逗号,"),
                            QStringLiteral("\"引号\""),
                            QStringLiteral("换\r\n行"),
                            QStringLiteral("只有\r"),
                            QString(),
                            QStringLiteral(" 空格 ")};
    // A written record ends with its own line break, so two can simply be joined.
    const CsvText::Parsed parsed = CsvText::parse(CsvText::record(cells) + CsvText::record(cells));
    ASSERT_EQ(parsed.records.size(), 2u);
    EXPECT_EQ(parsed.records[0].cells, cells);
    EXPECT_EQ(parsed.records[1].cells, cells);
    EXPECT_EQ(parsed.records[1].line, 4);
}

TEST(CsvText, TellsWhereAQuoteIsLeftOpen) {
    const CsvText::Parsed parsed = CsvText::parse(QStringLiteral("a\nb,\"open\nmore\n"));
    EXPECT_EQ(parsed.unclosedQuoteLine, 2);
    EXPECT_EQ(parsed.records.back().line, 2);
}

// One input for the detection test; what is printed when its case fails.
struct DetectionCase {
    const char* what;
    QByteArray bytes;
    CsvEncoding expected;
};

// These common characters have the same bytes in GBK and in GB18030, so one helper builds both
// cases and GBK is reported as Gb18030. 𠀀 lies outside GBK and takes four bytes.
TEST(CsvEncodingDetection, ReadsUtf8WithOrWithoutMarkAndGbkOrGb18030Otherwise) {
    const QString text = QStringLiteral("名称,藏品年代\r\n青花瓷瓶,明代\r\n");
    const DetectionCase cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), CsvEncoding::Utf8},
        {"UTF-8 without mark", text.toUtf8(), CsvEncoding::Utf8},
        {"GBK", gb18030(text), CsvEncoding::Gb18030},
        {"GB18030 with a character beyond GBK", gb18030(text + QStringLiteral("𠀀\r\n")),
         CsvEncoding::Gb18030},
    };
    for (const DetectionCase& c : cases) {
        const CsvEncodings::Decoded decoded = CsvEncodings::decode(c.bytes);
        EXPECT_EQ(decoded.encoding, c.expected) << c.what;
        // A prefix is compared because the last case has one more line than text. A byte order
        // mark left in front would make it fail.
        EXPECT_TRUE(decoded.text.startsWith(text)) << c.what;
    }
}

TEST(CsvEncodingDetection, AChosenEncodingIsTakenAndBytesThatAreNotItNameTheirLine) {
    const QByteArray gbk = gb18030(QStringLiteral("名称\r\n瓷瓶\r\n"));
    // UTF-8 bytes of Chinese text happen to be GB18030 text too: the choice decides.
    const CsvEncodings::Decoded chosen =
        CsvEncodings::decode(QStringLiteral("名称").toUtf8(), CsvEncoding::Gb18030);
    EXPECT_EQ(chosen.encoding, CsvEncoding::Gb18030);
    EXPECT_NE(chosen.text, QStringLiteral("名称"));
    EXPECT_EQ(test::errorOf([&] { CsvEncodings::decode("ok\r\nok\r\n" + gbk, CsvEncoding::Utf8); }),
              QStringLiteral("文件第 3 行不是 UTF-8 编码的文字"));
    EXPECT_EQ(test::errorOf([] { CsvEncodings::decode("a\nb\n\x81\x20", CsvEncoding::Gb18030); }),
              QStringLiteral("文件第 3 行不是 GB18030 编码的文字"));
}

// The mark that tells the file's encoding is no part of the text; a second one is.
TEST(CsvEncodingDetection, TakesOffOneByteOrderMarkOnly) {
    const QByteArray utf8Mark("\xEF\xBB\xBF");
    const QByteArray gbMark("\x84\x31\x95\x33");
    const QString text = QStringLiteral("名称\r\n瓷瓶\r\n");
    // What is expected of a file with two marks: the first is taken off and the second stays as
    // U+FEFF in front of the text.
    const QString marked = QChar(0xFEFF) + text;
    // nullopt leaves the encoding to detection; the case with UTF-8 chosen shows that a choice
    // does not change how many marks are taken off. A mark at the end of the text stays, as only
    // one at the very start tells the encoding.
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<CsvEncoding> chosen;
        QString expected;
    } cases[] = {
        {"one UTF-8 mark", utf8Mark + text.toUtf8(), std::nullopt, text},
        {"two UTF-8 marks", utf8Mark + utf8Mark + text.toUtf8(), std::nullopt, marked},
        {"two UTF-8 marks, UTF-8 chosen", utf8Mark + utf8Mark + text.toUtf8(), CsvEncoding::Utf8, marked},
        {"a mark as a cell", text.toUtf8() + utf8Mark, std::nullopt, text + QChar(0xFEFF)},
        {"one GB18030 mark", gbMark + gb18030(text), std::nullopt, text},
        {"two GB18030 marks", gbMark + gbMark + gb18030(text), std::nullopt, marked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvEncodings::decode(c.bytes, c.chosen).text, c.expected) << c.what;
}

TEST(CsvImportTable, AFileWithoutHeaderIsRefused) {
    EXPECT_FALSE(test::errorOf([] {
                     CsvImportTable::fromText(QStringLiteral("\r\n名称\r\n"), CsvEncoding::Utf8);
                 }).isEmpty());
    EXPECT_FALSE(test::errorOf([] { CsvImportTable::fromText(QString(), CsvEncoding::Utf8); }).isEmpty());
}

// The result has one target for each header cell, in the same order. A caption still matches with
// a colon after it or spaces around it, and a column name matches in lower case. A heading without
// a target is ignored, which is no error.
TEST(ImportMapping, MatchesCaptionsColumnNamesAndTheNamesOfPathAndName) {
    const QStringList header{QStringLiteral("名称"),   QStringLiteral("路径"), QStringLiteral("藏品年代："),
                             QStringLiteral("材质"),   QStringLiteral("gmjg"), QStringLiteral("图片数"),
                             QStringLiteral("估价人"), QStringLiteral("CPND"), QStringLiteral(" 市值价格 ")};
    const QList<ColumnTarget> expected{
        ColumnTarget::name(),     ColumnTarget::path(),     ColumnTarget::toField(2),
        ColumnTarget::toField(3), ColumnTarget::toField(7), ColumnTarget::ignored(),
        ColumnTarget::ignored(),  ColumnTarget::ignored(),  ColumnTarget::toField(9)};
    EXPECT_EQ(ImportMapping::match(header), expected);
}

TEST(ImportMapping, TakesTheChosenTargetsByHeaderAndNamesTheColumnsLeftOutAndMissing) {
    const QStringList header{QStringLiteral("分类"),   QStringLiteral("名字"),   QStringLiteral("年代"),
                             QStringLiteral(" 价格 "), QStringLiteral("图片数"), QString()};
    const QList<ColumnTarget> matched = ImportMapping::match(header);
    // 年代 is not in this list, so it found its field by itself. 价格 is named without its spaces, and
    // the blank heading by its position, counted from 1.
    EXPECT_EQ(ImportMapping::ignored(header, matched),
              (QStringList{QStringLiteral("分类"), QStringLiteral("名字"), QStringLiteral("价格"),
                           QStringLiteral("图片数"), QStringLiteral("第 6 列")}));
    // Only the name is required: no column was matched to the path either, and that is not
    // reported.
    EXPECT_EQ(ImportMapping::missing(matched), QStringList{QStringLiteral("名称")});

    // targetNamed returns an optional, so the two dereferences need names it knows. 年代 is set to
    // 不导入 to override its own match, and 产地 is no heading of this file, so it must end up in
    // unmatched.
    const std::vector<ColumnChoice> choices{
        {QStringLiteral("分类"), ColumnTarget::path()},
        {QStringLiteral("名字"), ColumnTarget::name()},
        {QStringLiteral("价格"), *ImportMapping::targetNamed(QStringLiteral("购买价格"))},
        {QStringLiteral("年代"), *ImportMapping::targetNamed(QStringLiteral("不导入"))},
        {QStringLiteral("产地"), ColumnTarget::toField(3)},
    };
    QStringList unmatched;
    // A choice finds its column by the trimmed heading, so 价格 reaches " 价格 " and gives it field 7.
    // Columns without a choice keep what match gave them.
    const QList<ColumnTarget> mapping = ImportMapping::withChoices(header, choices, &unmatched);
    EXPECT_EQ(mapping, (QList<ColumnTarget>{ColumnTarget::path(), ColumnTarget::name(),
                                            ColumnTarget::ignored(), ColumnTarget::toField(7),
                                            ColumnTarget::ignored(), ColumnTarget::ignored()}));
    EXPECT_EQ(unmatched, QStringList{QStringLiteral("产地")});
    EXPECT_TRUE(ImportMapping::missing(mapping).isEmpty());
    // What was chosen, by header, gives the same mapping again.
    const std::vector<ColumnChoice> kept = ImportMapping::choicesOf(header, mapping);
    // Four choices are enough: path, name and price, and 年代 because it would otherwise be matched
    // again. 图片数 and the blank heading are ignored without a choice.
    EXPECT_EQ(kept.size(), 4u);
    EXPECT_EQ(ImportMapping::withChoices(header, kept), mapping);
    // A target chosen for one column leaves the column its header gave it to.
    EXPECT_EQ(ImportMapping::withChoices({QStringLiteral("名称"), QStringLiteral("标题")},
                                         {{QStringLiteral("标题"), ColumnTarget::name()}}),
              (QList<ColumnTarget>{ColumnTarget::ignored(), ColumnTarget::name()}));

    // nameOf and targetNamed must undo each other, so that a target kept by its name is found
    // again.
    for (const ColumnTarget target : {ColumnTarget::ignored(), ColumnTarget::path(), ColumnTarget::name(),
                                      ColumnTarget::toField(0), ColumnTarget::toField(11)})
        EXPECT_EQ(ImportMapping::targetNamed(ImportMapping::nameOf(target)), target);
    // A field answers to a short caption and to its column name in either case. 分类 is a plausible
    // heading for the path but no target's name, so it gives an empty optional.
    EXPECT_EQ(ImportMapping::targetNamed(QStringLiteral("编号")), ColumnTarget::toField(0));
    EXPECT_EQ(ImportMapping::targetNamed(QStringLiteral("cpbh")), ColumnTarget::toField(0));
    EXPECT_FALSE(ImportMapping::targetNamed(QStringLiteral("分类")));
}

} // namespace
} // namespace koravel
