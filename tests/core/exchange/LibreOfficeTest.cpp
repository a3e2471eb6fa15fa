// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"
#include "tests/core/exchange/ExternalTool.h"

#include "core/exchange/CsvExport.h"
#include "core/exchange/CsvText.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace koravel {
namespace {

// LibreOffice's numbers for the character sets of its CSV filter.
constexpr int libreOfficeUtf8 = 76;
constexpr int libreOfficeGb18030 = 85;

// Both tests start soffice with a user profile inside the sample's folder, so a run neither reads
// nor changes the settings of the person running the tests.
class LibreOfficeTest : public testing::Test {
protected:
    // The cells Calc reads from `csv` in the character set `charset`, every column as text when
    // `asText`, else as Calc guesses, written back out as UTF-8 CSV and read with our parser.
    std::vector<QStringList> cellsOf(const QString& csv, int charset, bool asText) {
        // The filter wants one flat list of column number and format, columns counted from 1. With
        // three columns read as text the joined result is "1/2/2/2/3/2"; left to guess, it is
        // "1/1/2/1/3/1".
        QStringList formats;
        for (int column = 1; column <= CsvExport::header().size(); ++column)
            formats << QStringLiteral("%1/%2").arg(column).arg(asText ? 2 : 1);
        // The converted file keeps the base name of its source, so it needs a folder of its own or
        // it would land on the export itself. Character set and mode are both in the name: UTF-8
        // read as text goes to "out-76-1", guessed to "out-76-0".
        const QString out = sample.folder.file(QStringLiteral("out-%1-%2").arg(charset).arg(asText));
        QDir().mkpath(out);
        // In both filter strings 44 and 34 are the character codes of the comma and the double
        // quote, followed by the character set and the first line to read. The output is always
        // asked for in UTF-8, whatever the input was, so the results can be compared directly.
        const test::ToolRun run = test::runTool(
            QStringLiteral("soffice"),
            {QStringLiteral("--headless"),
             QStringLiteral("-env:UserInstallation=") +
                 QUrl::fromLocalFile(sample.folder.file(QStringLiteral("profile"))).toString(),
             QStringLiteral("--infilter=CSV:44,34,%1,1,%2").arg(charset).arg(formats.join(QLatin1Char('/'))),
             QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
             QStringLiteral("--outdir"), out, csv},
            600);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failed conversion the comparison in the caller fails as well.
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        QFile converted(QDir(out).filePath(QFileInfo(csv).completeBaseName() + QStringLiteral(".csv")));
        EXPECT_TRUE(converted.open(QIODevice::ReadOnly))
            << run.output.toStdString() << run.errors.toStdString();
        std::vector<QStringList> cells;
        for (const CsvRecord& record : CsvText::parse(QString::fromUtf8(converted.readAll())).records)
            cells.push_back(record.cells);
        return cells;
    }

    test::SampleCollection sample;
};

TEST_F(LibreOfficeTest, CalcReadsTheSameCellsFromTheUtf8AndTheGb18030Export) {
    const ExportCollection collection = sample.read();
    const QString utf8 = sample.folder.file(QStringLiteral("utf8.csv"));
    const QString gb18030 = sample.folder.file(QStringLiteral("gb18030.csv"));
    ASSERT_TRUE(CsvExport::write(collection, utf8, CsvEncoding::Utf8));
    ASSERT_TRUE(CsvExport::write(collection, gb18030, CsvEncoding::Gb18030));

    // The expected cells come from the export's text in memory, before any encoding, so a
    // character lost in writing a file shows up as a difference.
    std::vector<QStringList> written;
    for (const CsvRecord& record : CsvText::parse(CsvExport::text(collection)).records)
        written.push_back(record.cells);
    // Calc keeps line breaks in a cell as line feeds.
    for (QStringList& row : written)
        for (QString& cell : row)
            cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    // The UTF-8 cells are held against the export first, then the GB18030 cells against them,
    // which ties both files to the same expected text.
    const std::vector<QStringList> utf8Text = cellsOf(utf8, libreOfficeUtf8, true);
    EXPECT_EQ(utf8Text, written);
    EXPECT_EQ(cellsOf(gb18030, libreOfficeGb18030, true), utf8Text);

    // Left to guess the kinds, Calc reads both files alike too, and the numbers as written.
    const std::vector<QStringList> utf8Guessed = cellsOf(utf8, libreOfficeUtf8, false);
    EXPECT_EQ(cellsOf(gb18030, libreOfficeGb18030, false), utf8Guessed);
    ASSERT_GT(utf8Guessed.size(), 1u);
    // Row 0 is the header, so row 1 is the first item. A guessed number is written back in its
    // shortest form, without padding zeros such as those of 1,234,567.50.
    EXPECT_EQ(utf8Guessed[1][9], QStringLiteral("1234567.5"));
    EXPECT_EQ(utf8Guessed[1][7], QStringLiteral("0.3"));
}

// A cell of a sheet as Calc keeps it.
struct CalcCell {
    // The value type as the file names it, such as "string" or "float"; empty for a cell without a
    // value.
    QString type;
    bool formula = false;
    bool link = false;
    QString text;
};

// The rows of the first sheet of a flat OpenDocument spreadsheet.
std::vector<std::vector<CalcCell>> rowsOf(const QString& fods) {
    QFile file(fods);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fods.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<std::vector<CalcCell>> rows;
    // Null outside a cell, which drops text found elsewhere in the document. It points into the
    // newest row and is set anew after every insertion, since an insertion may move the cells.
    CalcCell* cell = nullptr;
    int paragraphs = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.qualifiedName();
        if (xml.isStartElement()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == u"table:table-row") {
                rows.emplace_back();
            } else if (name == u"table:table-cell" && !rows.empty()) {
                // A run of equal cells is stored once with a count. It is spread out again so that
                // a position in the header still finds its column: a count of 3 gives three
                // entries. Without the attribute toInt() gives 0, which becomes 1.
                const int repeated =
                    std::max(1, attributes.value(QStringLiteral("table:number-columns-repeated")).toInt());
                CalcCell read;
                read.type = attributes.value(QStringLiteral("office:value-type")).toString();
                read.formula = attributes.hasAttribute(QStringLiteral("table:formula"));
                rows.back().insert(rows.back().end(), std::size_t(repeated), read);
                cell = &rows.back().back();
                paragraphs = 0;
            } else if (cell && name == u"text:p") {
                // The break goes before the second and later paragraphs, so "a" and "b" read as
                // "a\nb" with no break at the end.
                if (paragraphs++ > 0)
                    cell->text += QLatin1Char('\n');
            } else if (cell && name == u"text:s") {
                // Runs of blanks are stored as an element with a count, left out for a single
                // blank; a count of 3 adds three blanks.
                cell->text += QString(std::max(1, attributes.value(QStringLiteral("text:c")).toInt()),
                                      QLatin1Char(' '));
            } else if (cell && name == u"text:tab") {
                cell->text += QLatin1Char('\t');
            } else if (cell && name == u"text:line-break") {
                cell->text += QLatin1Char('\n');
            } else if (cell && name == u"text:a") {
                cell->link = true;
            }
        } else if (xml.isEndElement() && name == u"table:table-cell") {
            cell = nullptr;
        } else if (xml.isCharacters() && cell && !xml.isWhitespace()) {
            // Appended, not assigned, because elements inside a paragraph split its text into
            // several reports. Runs of pure white space are skipped as the file's indentation.
            cell->text += xml.text();
        }
    }
    // A parse error also ends the loop, so without this check a truncated file would pass for a
    // short sheet.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

TEST_F(LibreOfficeTest, CalcShowsATextThatBeginsLikeAFormulaAsTextAndANegativeAmountAsANumber) {
    const QStringList texts{
        QStringLiteral("=1+2"),      QStringLiteral("=HYPERLINK(\"http://example.com/\",\"点我\")"),
        QStringLiteral("-5"),        QStringLiteral("+3"),
        QStringLiteral("@SUM(1,2)"), QStringLiteral("'=1+2")};
    // A collection of its own keeps the row count known: the header and one row for each text.
    test::ExchangeCollection collection;
    for (const QString& text : texts)
        collection.addItem(collection.root(), text,
                           {{QStringLiteral("BZ"), text}, {QStringLiteral("GMJG"), -5}});
    const QString csv = sample.folder.file(QStringLiteral("formulas.csv"));
    ASSERT_TRUE(CsvExport::write(collection.read(), csv, CsvEncoding::Utf8));

    // Converted as a user opens it: Calc guesses each cell's kind and works formulas out.
    const QString out = sample.folder.file(QStringLiteral("formulas"));
    // The filter string names no column formats here. The flat spreadsheet keeps a cell's type,
    // formula and links, which a CSV result could not show.
    const test::ToolRun run = test::runTool(
        QStringLiteral("soffice"),
        {QStringLiteral("--headless"),
         QStringLiteral("-env:UserInstallation=") +
             QUrl::fromLocalFile(sample.folder.file(QStringLiteral("profile"))).toString(),
         QStringLiteral("--infilter=CSV:44,34,%1,1").arg(libreOfficeUtf8), QStringLiteral("--convert-to"),
         QStringLiteral("fods"), QStringLiteral("--outdir"), out, csv},
        600);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const std::vector<std::vector<CalcCell>> rows =
        rowsOf(QDir(out).filePath(QStringLiteral("formulas.fods")));

    const QStringList header = CsvExport::header();
    ASSERT_EQ(rows.size(), std::size_t(texts.size() + 1));
    for (qsizetype index = 0; index < texts.size(); ++index) {
        SCOPED_TRACE(texts[index].toStdString());
        const std::vector<CalcCell>& row = rows[std::size_t(index) + 1];
        ASSERT_GE(row.size(), std::size_t(header.size()));
        for (const QString& column : {QStringLiteral("名称"), QStringLiteral("相关备注")}) {
            const CalcCell& cell = row[std::size_t(header.indexOf(column))];
            EXPECT_EQ(cell.type, QStringLiteral("string"));
            EXPECT_FALSE(cell.formula);
            EXPECT_FALSE(cell.link);
            // The export puts an apostrophe before such a text, and Calc keeps it as part of the
            // cell. A text that already starts with one gets a second: "'=1+2" becomes "''=1+2".
            EXPECT_EQ(cell.text, QString(QLatin1Char('\'') + texts[index]));
        }
        // The same "-5" that is guarded as a name or a note stays a plain number in an amount
        // column, so sums still work.
        const CalcCell& amount = row[std::size_t(header.indexOf(QStringLiteral("购买价格")))];
        EXPECT_EQ(amount.type, QStringLiteral("float"));
        EXPECT_EQ(amount.text, QStringLiteral("-5"));
    }
}

} // namespace
} // namespace koravel
