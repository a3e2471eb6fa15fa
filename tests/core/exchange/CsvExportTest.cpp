// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"

#include "core/catalogue/CatalogueElement.h"
#include "core/exchange/CollectionImport.h"
#include "core/exchange/CsvEncoding.h"
#include "core/exchange/CsvExport.h"
#include "core/exchange/CsvImportTable.h"
#include "core/exchange/CsvText.h"
#include "core/exchange/FieldText.h"
#include "core/exchange/ImportMapping.h"
#include "core/exchange/ImportPlan.h"
#include "core/text/TextConverter.h"
#include "tests/support/core/ErrorOf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::SampleCollection;

// Checks how a collection becomes CSV and comes back. Sample or purpose-built collections are read
// into an ExportCollection, exported as text or as a file, and then compared with literal text,
// parsed again, decoded or imported into an empty collection. The formula cases are shared by the
// export test and the round trip, which both pair them with records by position, so a case added
// to the list is tried both ways. The last tests turn to the file itself: its encoding, what a
// cancelled or failed write leaves, permissions, links and the reach of GB18030.
struct NumberCase {
    double value;
    const char* text;
};

TEST(PlainNumber, WritesDigitsAsTypedWithoutSeparatorsExponentOrNoise) {
    // Fifteen significant digits are kept and trailing zeros dropped. 0.1 + 0.2 is slightly more
    // than 0.3 as a double, and the excess lies beyond the fifteenth digit; 123456789.123456789
    // keeps nine digits before the point and six after. Large and tiny values are spelled out, and
    // negative zero loses its sign.
    const NumberCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},
        {1234567.5, "1234567.5"},
        {1e15, "1000000000000000"},
        {1e20, "100000000000000000000"},
        {123456789.123456789, "123456789.123457"},
        {0.000125, "0.000125"},
        {1e-7, "0.0000001"},
        {99999.99, "99999.99"},
        {12.3456789012345, "12.3456789012345"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(FieldText::plainNumber(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(PlainNumber, ReadsBackAsTheSameDoubleForEveryNumberOfFifteenDigits) {
    // Each value is the double nearest to a decimal of at most fifteen digits, so writing fifteen
    // digits gives that decimal again and parsing it gives the same double. A computed value such
    // as 0.1 + 0.2 would not qualify: it is written as 0.3, which is another double.
    for (const double value : {0.1, 0.7, 19.99, 123456.78, 3.14159265358979, 1e-10, 987654321012345.0}) {
        const FieldText::Parsed parsed = FieldText::parse(FieldText::plainNumber(value),
                                                          ExchangeFields::all()[ExchangeFields::marketValue]);
        ASSERT_TRUE(parsed.error.isEmpty());
        // The comparison is exact on purpose; a tolerance would hide a lost last digit.
        EXPECT_EQ(std::get<double>(parsed.value), value);
    }
}

TEST(CsvExport, WritesHeaderAndOneQuotedRecordPerItemInTreeOrder) {
    SampleCollection sample;
    // Cells are quoted when they hold a comma, a quote or a line break, and inner quotes are
    // doubled. Line breaks within a note stay as stored, both CR LF and a lone LF, while records
    // end in CR LF. A slash inside a category name is written with a backslash, which keeps it
    // apart from the slashes between path parts. A missing value gives an empty cell, but a
    // picture count of none gives 0.
    const QString expected = QStringLiteral(
        "路径,名称,藏品编号,藏品数量,藏品年代,藏品材质,藏品尺寸,藏品重量,购买时间,购买价格,藏品品相,市值价格,"
        "购买地点,相关备注,图片数,最新估价,存放位置,尺寸明细\r\n"
        "藏品目录/瓷器,青花缠枝莲纹梅瓶,0012,2,明代,瓷,\"高 32 cm, 口径 6 "
        "cm\",0.3,2019-03-05,1234567.5,极优品,"
        "2500000,\"北京 \"\"潘家园\"\"\",\"第一行\r\n第二行，有逗号\n第三行\",2,,,\r\n"
        "藏品目录/瓷器/明\\/清,\"粉彩\"\"百鹿\"\"尊, 一对\",,1,,,,,2021-11-30,88000,,120000.25,,,1,,,\r\n"
        "藏品目录,鎏金铜佛 😀 𠀀,,1,,,,-0.5,,,,,,,0,,,\r\n"
        "藏品目录/玉器,白玉一人口大山水火木金長門言食青龍鼎,,,,,,,,300,,,,,0,,,\r\n"
        "藏品目录/玉器,失踪的记录,,,,,,,,,,,,,0,,,\r\n");
    EXPECT_EQ(CsvExport::text(sample.read()), expected);
}

TEST(CsvExport, WritesStoredValuesOfAnotherKindAsTheyAre) {
    test::ExchangeCollection collection;
    // The quantity and the purchase date are free text here and the price is an integer, so an
    // export that insisted on the usual kind of a field would lose or alter them.
    collection.addItem(collection.root(), QStringLiteral("手写的数据"),
                       {{QStringLiteral("CPSL"), QStringLiteral("两件")},
                        {QStringLiteral("GMSJ"), QStringLiteral("去年春天")},
                        {QStringLiteral("GMJG"), 7}});
    const QStringList lines = CsvExport::text(collection.read()).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[1], QStringLiteral("藏品目录,手写的数据,,两件,,,,,去年春天,7,,,,,0,,,"));
}

TEST(CsvExport, WritesTheNewestValuationThePlaceAndTheMeasurementsAfterTheKnownColumns) {
    test::ExchangeCollection collection;
    collection.addRecords(collection.addItem(collection.root(), QStringLiteral("宣德青花碗"), {}));
    const QStringList lines = CsvExport::text(collection.read()).split(QStringLiteral("\r\n"));
    // The leading comma pins the picture count to exactly 0; without it a count of 10 would match
    // as well.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",0,2000,书房 › 柜一,通高 7.5 cm；口径 16 cm")))
        << lines[1].toStdString();
}

// A text as typed and as its cell holds it.
struct FormulaCase {
    QString text;
    // The cell's content after CSV parsing, so without the enclosing quotes and with doubled
    // quotes made single.
    QString written;
};

// An apostrophe is added when the text, past any apostrophes it begins with, goes on with an
// equals, plus or minus sign, an at sign, a tab or a carriage return. Three apostrophes and a
// minus therefore become four and a minus, while two apostrophes alone stay two. Were typed
// apostrophes not counted this way, '=1+2 and =1+2 would end up as the same cell and the import
// could not tell them apart.
const QList<FormulaCase>& formulaCases() {
    static const QList<FormulaCase> cases{
        {QStringLiteral("=1+2"), QStringLiteral("'=1+2")},
        {QStringLiteral("=HYPERLINK(\"http://example.com/\",\"点我\")"),
         QStringLiteral("'=HYPERLINK(\"http://example.com/\",\"点我\")")},
        {QStringLiteral("+86 10 1234"), QStringLiteral("'+86 10 1234")},
        {QStringLiteral("-5"), QStringLiteral("'-5")},
        {QStringLiteral("@SUM(1,2)"), QStringLiteral("'@SUM(1,2)")},
        {QStringLiteral("\t=1+2"), QStringLiteral("'\t=1+2")},
        {QStringLiteral("\r=1+2"), QStringLiteral("'\r=1+2")},
        // Apostrophes the user typed before a formula: one more, which the import takes off.
        {QStringLiteral("'=1+2"), QStringLiteral("''=1+2")},
        {QStringLiteral("'''-"), QStringLiteral("''''-")},
        // Nothing a spreadsheet would work out: as typed, apostrophes and all.
        {QStringLiteral("'清代"), QStringLiteral("'清代")},
        {QStringLiteral("''"), QStringLiteral("''")},
        {QStringLiteral("1+2=3"), QStringLiteral("1+2=3")},
        {QStringLiteral(" =1+2"), QStringLiteral(" =1+2")},
        {QStringLiteral("清代-民国"), QStringLiteral("清代-民国")},
    };
    return cases;
}

// Gives the position of a field in ExchangeFields::all(), which is also its position in
// ExportItem::fields. An unknown column gives -1, and the callers index with the result directly,
// so they must pass a column that exists.
int fieldIndex(const char* column) {
    const QList<ExchangeField>& fields = ExchangeFields::all();
    for (qsizetype index = 0; index < fields.size(); ++index)
        if (fields[index].column == QLatin1String(column))
            return int(index);
    return -1;
}

TEST(CsvExport, WritesATextThatBeginsLikeAFormulaAfterAnApostropheAndNumbersAsTheyAre) {
    test::ExchangeCollection collection;
    // Items directly under the root have the root's name as their whole path, so this name puts a
    // formula at the start of the path cell too.
    collection.root().setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("=根"));
    for (const FormulaCase& c : formulaCases())
        collection.addItem(collection.root(), c.text,
                           {{QStringLiteral("CPND"), c.text},
                            {QStringLiteral("BZ"), c.text},
                            {QStringLiteral("GMJG"), -5.5},
                            {QStringLiteral("CPSL"), -2}});
    // A text stored in a number column is a text cell too.
    collection.addItem(collection.root(), QStringLiteral("手写的数据"),
                       {{QStringLiteral("SZJG"), QStringLiteral("=2*3")}});

    // Parsing removes the CSV quoting, so the checks below see only what the apostrophe rule did
    // to a cell.
    std::vector<CsvRecord> records = CsvText::parse(CsvExport::text(collection.read())).records;
    // The two beyond the cases are the header and the item with text in a number column.
    ASSERT_EQ(records.size(), std::size_t(formulaCases().size() + 2));
    const QStringList header = CsvExport::header();
    const auto cell = [&](std::size_t record, const QString& column) {
        return records[record].cells[header.indexOf(column)];
    };
    for (qsizetype index = 0; index < formulaCases().size(); ++index) {
        const FormulaCase& c = formulaCases()[index];
        SCOPED_TRACE(c.text.toStdString());
        const std::size_t record = std::size_t(index) + 1;
        EXPECT_EQ(cell(record, QStringLiteral("路径")), QStringLiteral("'=根"));
        EXPECT_EQ(cell(record, QStringLiteral("名称")), c.written);
        EXPECT_EQ(cell(record, QStringLiteral("藏品年代")), c.written);
        EXPECT_EQ(cell(record, QStringLiteral("相关备注")), c.written);
        // The minus sign of a stored number gets no apostrophe, whereas the text -5 among the
        // cases is written as '-5. What decides is the kind of the stored value, not the look of
        // the cell.
        EXPECT_EQ(cell(record, QStringLiteral("购买价格")), QStringLiteral("-5.5"));
        EXPECT_EQ(cell(record, QStringLiteral("藏品数量")), QStringLiteral("-2"));
    }
    EXPECT_EQ(cell(records.size() - 1, QStringLiteral("市值价格")), QStringLiteral("'=2*3"));
}

TEST(CsvRoundTrip, EveryTextComesBackFromTheImportExactlyAsTyped) {
    test::ExchangeCollection collection;
    // The text also names a category, where it follows the root's name in the path; the HYPERLINK
    // case has slashes, which must not split that path into further categories.
    for (const FormulaCase& c : formulaCases()) {
        XmlNode category = collection.addCategory(collection.root(), c.text);
        collection.addItem(category, c.text,
                           {{QStringLiteral("BZ"), c.text},
                            {QStringLiteral("GMDD"), QString(QStringLiteral("'") + c.text)},
                            {QStringLiteral("GMJG"), -5.5}});
    }
    collection.save();
    const QString file = collection.folder.file(QStringLiteral("公式.csv"));
    ASSERT_TRUE(CsvExport::write(collection.read(), file, CsvEncoding::Utf8));

    test::ExchangeCollection empty;
    const CsvImportTable table = CsvImportTable::read(file);
    const ImportPlan plan = ImportPlan::of(table, ImportMapping::match(table.header));
    EXPECT_TRUE(plan.rejected.empty());
    ASSERT_TRUE(CollectionImport::apply(plan, empty.root(), PathReading::FirstIsChosen, empty.databasePath(),
                                        [&] { empty.save(); }));

    const ExportCollection imported = empty.read();
    ASSERT_EQ(imported.items.size(), std::size_t(formulaCases().size()));
    // Import keeps the order of the records, so the item at an index belongs to the case at the
    // same index.
    for (std::size_t index = 0; index < imported.items.size(); ++index) {
        const QString& typed = formulaCases()[qsizetype(index)].text;
        const ExportItem& item = imported.items[index];
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(item.name, typed);
        EXPECT_EQ(imported.categories[std::size_t(item.category)].path.last(), typed);
        // The value must come back as text: the case -5 may not turn into a number on the way.
        EXPECT_EQ(item.fields[fieldIndex("BZ")], FieldValue(typed));
        // This field was stored with one apostrophe more than the case, so =1+2 went in as '=1+2
        // and was written as ''=1+2. Taking off more than one apostrophe on import would show
        // here.
        EXPECT_EQ(item.fields[fieldIndex("GMDD")], FieldValue(QString(QStringLiteral("'") + typed)));
        EXPECT_EQ(item.fields[fieldIndex("GMJG")], FieldValue(-5.5));
    }
}

class CsvExportFile : public testing::TestWithParam<CsvEncoding> {};

TEST_P(CsvExportFile, HoldsEveryCharacterOfTheCollectionInTheChosenEncoding) {
    SampleCollection sample;
    const ExportCollection collection = sample.read();
    const QString path = sample.folder.file(QStringLiteral("导出.csv"));
    ASSERT_TRUE(CsvExport::write(collection, path, GetParam()));

    const QByteArray bytes = sample.folder.read(QStringLiteral("导出.csv"));
    EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), GetParam() == CsvEncoding::Utf8);
    // No encoding is passed, so decode has to recognise it from the bytes; GB18030 has no mark at
    // the start to help.
    const CsvEncodings::Decoded decoded = CsvEncodings::decode(bytes);
    EXPECT_EQ(decoded.encoding, GetParam());
    EXPECT_EQ(decoded.text, CsvExport::text(collection));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(sample.folder.path()).entryList({QStringLiteral("导出*")}, QDir::Files),
              QStringList{QStringLiteral("导出.csv")});
}

INSTANTIATE_TEST_SUITE_P(Encodings, CsvExportFile, testing::Values(CsvEncoding::Utf8, CsvEncoding::Gb18030));

// Cancelling and failing are reported differently: a progress callback that returns false makes
// write return false, while a target that cannot be written raises an error.
TEST(CsvExportFile, CancelledOrFailedLeavesTheOldFileAsItWas) {
    SampleCollection sample;
    const QString path = sample.folder.file(QStringLiteral("old.csv"));
    sample.folder.write(QStringLiteral("old.csv"), "old");
    EXPECT_FALSE(CsvExport::write(sample.read(), path, CsvEncoding::Utf8, [](double) { return false; }));
    EXPECT_EQ(sample.folder.read(QStringLiteral("old.csv")), QByteArray("old"));

    const QString folder = sample.folder.file(QStringLiteral("a folder"));
    QDir().mkpath(folder);
    EXPECT_FALSE(
        test::errorOf([&] { CsvExport::write(sample.read(), folder, CsvEncoding::Utf8); }).isEmpty());
    EXPECT_EQ(QDir(sample.folder.path()).entryList(QDir::Files).size(), 3); // tree.xml, Database.dat, old.csv
}

TEST(CsvExportFile, ReplacesAFileKeepingItsPermissionsAndWritesThroughALinkToTheFileItNames) {
    SampleCollection sample;
    const QString path = sample.folder.file(QStringLiteral("old.csv"));
    sample.folder.write(QStringLiteral("old.csv"), "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    // Read back rather than compared with the flags just set, because Qt may also report the
    // rights of the current user.
    const QFile::Permissions ownerOnly = QFile::permissions(path);
    ASSERT_TRUE(CsvExport::write(sample.read(), path, CsvEncoding::Gb18030));
    EXPECT_EQ(QFile::permissions(path), ownerOnly);
    EXPECT_EQ(CsvEncodings::decode(sample.folder.read(QStringLiteral("old.csv"))).text,
              CsvExport::text(sample.read()));

    const QString link = sample.folder.file(QStringLiteral("link.csv"));
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(CsvExport::write(sample.read(), link, CsvEncoding::Utf8));
    // Renaming a new file over the link's own path would replace the link and leave the old target
    // unchanged.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The earlier export to this file was GB18030, which has no such mark, so finding it proves
    // that the write through the link arrived here.
    EXPECT_TRUE(sample.folder.read(QStringLiteral("old.csv")).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QFile::permissions(path), ownerOnly);
}

TEST(Gb18030, EncodesEveryCharacterOutsideThePrivateUseAreaAndReadsItBack) {
    QString all;
    for (char32_t code = 0x80; code <= 0x10FFFF; ++code) {
        // Surrogates are not characters by themselves. Only the private use area from U+E000 to
        // U+F8FF is left out; the private use planes above U+FFFF are included.
        if ((code >= 0xD800 && code <= 0xDFFF) || (code >= 0xE000 && code <= 0xF8FF))
            continue;
        all += QString::fromUcs4(&code, 1);
    }
    // Encoding one long text also checks that decoding finds the borders between two-byte and
    // four-byte forms standing side by side.
    const QByteArray bytes = CsvEncodings::encode(all, CsvEncoding::Gb18030);
    EXPECT_EQ(CsvEncodings::decode(bytes, CsvEncoding::Gb18030).text, all);
}

TEST(Gb18030, RefusesACharacterItHasNoFormForRatherThanDroppingIt) {
    // The first character can be encoded, so the error must come from the second, and its message
    // has to name that code point.
    const QString message =
        test::errorOf([] { CsvEncodings::encode(QStringLiteral("瓶\uE78D"), CsvEncoding::Gb18030); });
    EXPECT_TRUE(message.contains(QStringLiteral("U+E78D"))) << message.toStdString();
}

} // namespace
} // namespace koravel
