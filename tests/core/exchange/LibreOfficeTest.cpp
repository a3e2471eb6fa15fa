// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/exchange/ExchangeSample.h"
#include "tests/core/exchange/ExternalTool.h"

#include "core/exchange/CsvExport.h"
#include "core/exchange/CsvText.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// LibreOffice's numbers for the character sets of its CSV filter.
constexpr int libreOfficeUtf8 = 76;
constexpr int libreOfficeGb18030 = 85;

class LibreOfficeTest : public testing::Test {
protected:
    // The cells Calc reads from `csv` in the character set `charset`, every column as text when
    // `asText`, else as Calc guesses, written back out as UTF-8 CSV and read with our parser.
    std::vector<QStringList> cellsOf(const QString& csv, int charset, bool asText) {
        QStringList formats;
        for (int column = 1; column <= CsvExport::header().size(); ++column)
            formats << QStringLiteral("%1/%2").arg(column).arg(asText ? 2 : 1);
        const QString out = sample.folder.file(QStringLiteral("out-%1-%2").arg(charset).arg(asText));
        QDir().mkpath(out);
        const test::ToolRun run = test::runTool(
            QStringLiteral("soffice"),
            {QStringLiteral("--headless"),
             QStringLiteral("-env:UserInstallation=") +
                 QUrl::fromLocalFile(sample.folder.file(QStringLiteral("profile"))).toString(),
             QStringLiteral("--infilter=CSV:44,34,%1,1,%2").arg(charset).arg(formats.join(QLatin1Char('/'))),
             QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
             QStringLiteral("--outdir"), out, csv},
            600);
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

    std::vector<QStringList> written;
    for (const CsvRecord& record : CsvText::parse(CsvExport::text(collection)).records)
        written.push_back(record.cells);
    // Calc keeps line breaks in a cell as line feeds.
    for (QStringList& row : written)
        for (QString& cell : row)
            cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    const std::vector<QStringList> utf8Text = cellsOf(utf8, libreOfficeUtf8, true);
    EXPECT_EQ(utf8Text, written);
    EXPECT_EQ(cellsOf(gb18030, libreOfficeGb18030, true), utf8Text);

    // Left to guess the kinds, Calc reads both files alike too, and the numbers as written.
    const std::vector<QStringList> utf8Guessed = cellsOf(utf8, libreOfficeUtf8, false);
    EXPECT_EQ(cellsOf(gb18030, libreOfficeGb18030, false), utf8Guessed);
    ASSERT_GT(utf8Guessed.size(), 1u);
    EXPECT_EQ(utf8Guessed[1][9], QStringLiteral("1234567.5"));
    EXPECT_EQ(utf8Guessed[1][7], QStringLiteral("0.3"));
}

} // namespace
} // namespace koravel
