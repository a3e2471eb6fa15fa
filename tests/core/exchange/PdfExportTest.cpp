// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"
#include "tests/core/exchange/ExternalTool.h"

#include "core/exchange/PdfCatalogue.h"
#include "core/exchange/PdfInsuranceList.h"
#include "core/exchange/PrintFontFace.h"
#include "tests/support/core/ErrorOf.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::runTool;
using test::SampleCollection;

// The text of a PDF as pdftotext extracts it, with line breaks and blanks removed so that a
// wrapped line still reads as one.
QString textOf(const QString& pdf) {
    // The final "-" sends the text to standard output, where runTool collects it.
    const test::ToolRun run =
        runTool(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The form feeds between pages go too, so a passage that runs over a page break can be found
    // whole. Expected texts must therefore be written without blanks: "0.30kg", not "0.30 kg".
    return QString::fromUtf8(run.output).remove(QRegularExpression(QStringLiteral("\\s")));
}

int pagesOf(const QString& pdf) {
    const test::ToolRun run = runTool(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(run.output));
    // Without a page count the result is -1, which fails the callers' comparisons, both the exact
    // ones and the lower bound.
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

// Every font of the PDF with whether it is embedded, as pdffonts lists them.
QStringList fontsOf(const QString& pdf) {
    const test::ToolRun run = runTool(QStringLiteral("pdffonts"), {pdf});
    // The first two lines are the column titles and the rule beneath them.
    QStringList fonts = QString::fromUtf8(run.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    // Reduces the padding between columns to single blanks, so that a caller can search for a word
    // with one blank on either side.
    for (QString& font : fonts)
        font = font.simplified();
    return fonts;
}

class PdfExportTest : public testing::Test {
protected:
    QString file(const QString& name) const { return sample.folder.file(name); }

    SampleCollection sample;
};

TEST_F(PdfExportTest, CataloguePagesGiveBackEveryNameAndAmountAsText) {
    const QString pdf = file(QStringLiteral("图录.pdf"));
    ASSERT_TRUE(PdfCatalogue::write(sample.read(), pdf));
    test::keepSample(pdf, QStringLiteral("cards.pdf"));

    const QString text = textOf(pdf);
    // The texts are looked for one by one, anywhere in the document, so their order on the pages
    // is not tested. Label and value stand together in one string where they must be adjacent, as
    // in "藏品编号：0012".
    for (const QString& expected :
         {QStringLiteral("我的收藏"), QStringLiteral("藏品4件，数量合计4"),
          QStringLiteral("青花缠枝莲纹梅瓶"),
          // Radicals share these characters' glyphs in the font: they must still read as written.
          QStringLiteral("白玉一人口大山水火木金長門言食青龍鼎"), QStringLiteral("粉彩\"百鹿\"尊,一对"),
          QStringLiteral("藏品目录/瓷器/明/清"), QStringLiteral("藏品编号：0012"),
          QStringLiteral("￥1,234,567.50"), QStringLiteral("0.30kg"), QStringLiteral("2件"),
          QStringLiteral("2019-03-05"), QStringLiteral("第二行，有逗号"),
          QStringLiteral("购买价格合计￥1,322,867.50"), QStringLiteral("第6页")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // Text no font has a glyph for, and characters beyond the first 65 536, do not come back:
    // "鎏金铜佛 😀 𠀀" reads as its first four.
    EXPECT_TRUE(text.contains(QStringLiteral("鎏金铜佛")));
    // Must agree with the page number "第6页" looked for above.
    EXPECT_EQ(pagesOf(pdf), 6);
    const QStringList fonts = fontsOf(pdf);
    // An empty list would let the loop below pass without having looked at a font.
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts)
        EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << "not embedded: " << font.toStdString();
}

// The images of a PDF, extracted as PNG files by pdfimages.
QList<QImage> imagesOf(const QString& pdf, const QString& folder) {
    // pdfimages adds a number and the extension to this prefix, as in "image-000.png". The folder
    // must hold no such files from an earlier run, or they would be counted too.
    const QString prefix = QDir(folder).filePath(QStringLiteral("image"));
    const test::ToolRun run = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QList<QImage> images;
    // The numbers are padded with zeros, so sorting by name gives the order of extraction. One
    // common pixel format spares the callers from handling whichever one the PNG was loaded in.
    for (const QString& name :
         QDir(folder).entryList({QStringLiteral("image-*.png")}, QDir::Files, QDir::Name))
        images << QImage(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB32);
    return images;
}

// Both printed forms show a picture turned as the viewer left it.
TEST(PdfExport, APictureIsPrintedWithTheTurnItWasGivenInTheViewer) {
    // A collection with this item alone, so that exactly one image must come out of the PDF.
    test::ExchangeCollection collection;
    test::addTurnedItem(collection);
    using Write = bool (*)(const ExportCollection&, const QString&);
    // The write functions take further parameters, so their addresses do not fit the two-parameter
    // type. The lambdas leave those at their defaults and, capturing nothing, convert to plain
    // function pointers.
    const std::pair<const char*, Write> forms[] = {
        {"cards",
         [](const ExportCollection& read, const QString& pdf) { return PdfCatalogue::write(read, pdf); }},
        {"insurance",
         [](const ExportCollection& read, const QString& pdf) { return PdfInsuranceList::write(read, pdf); }},
    };
    for (const auto& [name, write] : forms) {
        SCOPED_TRACE(name);
        // One folder for each form: the image names are the same for both, and the second count
        // would otherwise include the first form's picture.
        const QString folder = collection.folder.file(QLatin1String(name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString pdf = QDir(folder).filePath(QStringLiteral("out.pdf"));
        ASSERT_TRUE(write(collection.read(), pdf));
        const QList<QImage> images = imagesOf(pdf, folder);
        // Fatal, because front() below needs an image.
        ASSERT_EQ(images.size(), 1);
        EXPECT_TRUE(test::showsTurnedItem(images.front()))
            << images.front().width() << " x " << images.front().height();
    }
}

TEST_F(PdfExportTest, TwoCardsToAPageAndNotesLongerThanACardGoOnOverTheNextPage) {
    QString notes;
    // Numbered passages show where text went missing. "第1段" matches the first one alone, since
    // "第11段" does not contain it; the closing "全文完" proves that nothing was cut off at the end.
    for (int line = 1; line <= 400; ++line)
        notes += QStringLiteral("第%1段：釉色莹润，胎质细腻。").arg(line);
    sample.addItem(sample.root(), QStringLiteral("长备注的藏品"),
                   {{QStringLiteral("BZ"), QString(notes + QStringLiteral("全文完"))}});
    const QString pdf = file(QStringLiteral("两张一页.pdf"));
    ASSERT_TRUE(PdfCatalogue::write(sample.read(), pdf, 2));
    test::keepSample(pdf, QStringLiteral("cards-two.pdf"));

    const QString text = textOf(pdf);
    // "（续）" after the name is the heading of a card that continues on another page.
    for (const QString& expected : {QStringLiteral("第1段"), QStringLiteral("第399段：釉色莹润"),
                                    QStringLiteral("长备注的藏品（续）"), QStringLiteral("全文完")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    // A lower bound, since the exact count depends on how the notes wrap in the font.
    EXPECT_GT(pagesOf(pdf), 4);
}

TEST_F(PdfExportTest, InsuranceListGivesSubtotalsPerCategoryAndAGrandTotalCountingEachRecordOnce) {
    // The vase under a second node: listed twice, insured once.
    XmlNode again = sample.addCategory(sample.root(), QStringLiteral("展柜"));
    // The new node refers to the vase's existing record by its id, so the tree has one more item
    // while the database has no more records.
    sample.addItemWithoutRecord(again, QStringLiteral("青花缠枝莲纹梅瓶"), sample.vase);
    const QString pdf = file(QStringLiteral("保险清单.pdf"));
    ASSERT_TRUE(PdfInsuranceList::write(sample.read(), pdf));
    test::keepSample(pdf, QStringLiteral("insurance.pdf"));

    const QString text = textOf(pdf);
    // The vase's line, in its two categories, and their subtotals: four times its amounts.
    EXPECT_EQ(text.count(QStringLiteral("￥1,234,567.50￥2,500,000.00")), 4);
    // The market values show the single count: 2,500,000.00 and 120,000.25 make 2,620,000.25,
    // where a vase counted twice would give 5,120,000.25. The "4件" of the total likewise leaves
    // out the second listing.
    for (const QString& expected :
         {QStringLiteral("保险清单：我的收藏"), QStringLiteral("藏品目录/瓷器"), QStringLiteral("0012"),
          QStringLiteral("￥88,000.00￥120,000.25"), QStringLiteral("￥1,234,567.50￥2,500,000.00"),
          QStringLiteral("白玉一人口大山水火木金長門言食青龍鼎"), QStringLiteral("总计（4件）"),
          QStringLiteral("￥1,322,867.50￥2,620,000.25")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

// A name of a hundred thousand characters takes the lines of its cell, the last cut short, and
// the list goes on after it with the item's amounts and the other items.
TEST(PdfInsuranceListLayout, AVeryLongNameFillsItsCellAndTheListGoesOnAfterIt) {
    test::ExchangeCollection collection;
    // Eight characters repeated 12,500 times make the hundred thousand. The ending differs from
    // the repeated part, so its absence shows that the name was cut.
    const QString name = QStringLiteral("青花缠枝莲纹梅瓶").repeated(12500) + QStringLiteral("全名完");
    collection.addItem(collection.root(), name,
                       {{QStringLiteral("CPBH"), QStringLiteral("L1")},
                        {QStringLiteral("GMJG"), 100},
                        {QStringLiteral("SZJG"), 200}});
    // Has no market value, so the totals must be 400.00 for the purchases, from 100 and 300, but
    // 200.00 for the values.
    collection.addItem(collection.root(), QStringLiteral("第二件"), {{QStringLiteral("GMJG"), 300}});
    collection.save();
    const QString pdf = collection.folder.file(QStringLiteral("长名称.pdf"));
    ASSERT_TRUE(PdfInsuranceList::write(collection.read(), pdf));

    const QString text = textOf(pdf);
    // The first forty characters are five repeats, directly after the item's number.
    EXPECT_TRUE(text.contains(QStringLiteral("L1") + name.left(40))) << text.left(400).toStdString();
    // The ellipsis directly before the amounts shows that the cut name ends in its own cell, and
    // the second item follows with nothing between.
    EXPECT_TRUE(text.contains(QStringLiteral("…￥100.00￥200.00第二件￥300.00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("全名完")));
    EXPECT_TRUE(text.contains(QStringLiteral("总计（2件）￥400.00￥200.00"))) << text.toStdString();
    EXPECT_EQ(pagesOf(pdf), 1);
}

TEST_F(PdfExportTest, ACancelledExportLeavesNoFileAndTheOldOneAsItWas) {
    const QString pdf = file(QStringLiteral("old.pdf"));
    sample.folder.write(QStringLiteral("old.pdf"), "old");
    // Progress reports cancel the export by returning false, and write then returns false. The
    // catalogue is stopped at its first report of half or more, the insurance list at its first
    // report.
    EXPECT_FALSE(PdfCatalogue::write(sample.read(), pdf, 1, [](double fraction) { return fraction < 0.5; }));
    EXPECT_FALSE(PdfInsuranceList::write(sample.read(), pdf, [](double) { return false; }));
    EXPECT_EQ(sample.folder.read(QStringLiteral("old.pdf")), QByteArray("old"));
    // The pattern would also catch a temporary file named after the target, not just the old
    // export.
    EXPECT_EQ(QDir(sample.folder.path()).entryList({QStringLiteral("old*")}, QDir::Files),
              QStringList{QStringLiteral("old.pdf")});
}

TEST(PrintFontFace, RefusesDataThatIsNoFontOrLacksTheFaceWithoutReadingPastIt) {
    // The test needs this font installed at this path and fails, rather than being skipped, where
    // it is missing.
    QFile file(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray font = file.readAll();
    QByteArray damaged = font.left(4096);
    // Among the inputs are empty data, a bare tag and the beginning of a real font cut after 12
    // and after 4096 bytes, where what the header refers to is no longer there.
    const QByteArray cases[] = {{},
                                "ttcf",
                                QByteArray(64, '\xFF'),
                                font.left(12),
                                damaged,
                                QByteArray("ttcf\0\1\0\0\0\0\0\1\x7F\xFF\xFF\xFF")};
    for (const QByteArray& data : cases)
        EXPECT_FALSE(test::errorOf([&] {
                         // The family asked for is an ordinary one, so that the refusal comes from
                         // the data and not from the name.
                         PrintFontFace::make(data, QStringLiteral("Noto Sans CJK SC"), QStringLiteral("x"),
                                             QStringLiteral("Regular"));
                     }).isEmpty());
    // Here the data is whole and the family is wrong. The exact message is compared, so that an
    // error about damaged data would not pass for this one.
    EXPECT_EQ(test::errorOf([&] {
                  PrintFontFace::make(font, QStringLiteral("No Such Family"), QStringLiteral("x"),
                                      QStringLiteral("Regular"));
              }),
              QStringLiteral("字体文件中没有“No Such Family”"));
}

TEST(PdfCard, ShowsMarksMeasurementsProvenanceAndTheValuationHistory) {
    test::ExchangeCollection collection;
    // The item has no fields of its own, so the texts below come from the records added to it.
    collection.addRecords(collection.addItem(collection.root(), QStringLiteral("宣德青花碗"), {}));
    const QString pdf = collection.folder.file(QStringLiteral("图录.pdf"));
    ASSERT_TRUE(PdfCatalogue::write(collection.read(), pdf, 1, {}));
    const QString text = textOf(pdf);
    // Both valuations stand in one string, which also fixes their order: 2020 before 2024, with
    // nothing between them.
    for (const QString& shown :
         {QStringLiteral("【款识铭文】大明宣德年制，年款，书写，部位外底"),
          QStringLiteral("【尺寸】通高7.5cm口径16cm"), QStringLiteral("张氏旧藏，1995年，拍卖，佳士得"),
          QStringLiteral("【估价】2020-05-01，李，市场价，800至1000CNY2024-01-02，王，市场价，1000至2000CNY"),
          QStringLiteral("【存放位置】书房›柜一")})
        EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << " not in " << text.toStdString();
}

} // namespace
} // namespace koravel
