// SPDX-License-Identifier: GPL-3.0-or-later

// The printed and the HTML catalogue without amounts, for a catalogue others will see.

#include "core/exchange/HtmlCatalogue.h"
#include "core/exchange/PdfCatalogue.h"
#include "tests/core/exchange/ExchangeSample.h"
#include "tests/core/exchange/ExternalTool.h"

#include <QDirIterator>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::SampleCollection;
using test::TempFolder;

// Every text of the sample that tells an amount: the purchase prices and market values as fields
// and in the totals, the provenance's price, the valuations' estimates with their currencies.
const QStringList amounts{QStringLiteral("1,234,567"),   QStringLiteral("2,000.00"),
                          QStringLiteral("88,000"),      QStringLiteral("120,000"),
                          QStringLiteral("5000"),        QStringLiteral("USD"),
                          QStringLiteral("800 至 1000"), QStringLiteral("CNY"),
                          QStringLiteral("购买价格"),    QStringLiteral("市值价格")};

QString pdfText(const QString& pdf) {
    return QString::fromUtf8(test::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).output);
}

// The text of every page of an HTML catalogue.
QString htmlText(const QString& folder) {
    QString text;
    QDirIterator pages(folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        QFile page(pages.next());
        if (page.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(page.readAll());
    }
    return text;
}

struct Writer {
    const char* what;
    // Writes the catalogue into `target` and returns its text.
    std::function<QString(const ExportCollection&, const QString& target, ExportAmounts)> write;
};

TEST(ExportWithoutAmounts, ThePrintedAndTheHtmlCatalogueShowNoAmountAndEverythingElse) {
    SampleCollection sample;
    sample.addRecords(sample.vase);
    const ExportCollection collection = sample.read();
    const Writer writers[] = {
        {"PDF catalogue cards",
         [](const ExportCollection& items, const QString& target, ExportAmounts shown) {
             EXPECT_TRUE(PdfCatalogue::write(items, target, 1, {}, shown));
             return pdfText(target);
         }},
        {"HTML catalogue",
         [](const ExportCollection& items, const QString& target, ExportAmounts shown) {
             EXPECT_TRUE(HtmlCatalogue::write(items, target, {}, shown));
             return htmlText(target);
         }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        TempFolder folder;
        const QString with =
            writer.write(collection, folder.file(QStringLiteral("with")), ExportAmounts::Shown);
        for (const QString& amount : amounts)
            EXPECT_TRUE(with.contains(amount)) << amount.toStdString();

        const QString without =
            writer.write(collection, folder.file(QStringLiteral("without")), ExportAmounts::LeftOut);
        for (const QString& amount : amounts)
            EXPECT_FALSE(without.contains(amount)) << amount.toStdString();
        for (const QString& kept :
             {QStringLiteral("青花缠枝莲纹梅瓶"), QStringLiteral("0012"), QStringLiteral("张氏旧藏"),
              QStringLiteral("佳士得"), QStringLiteral("市场价"), QStringLiteral("2024-01-02"),
              QStringLiteral("数量合计")})
            EXPECT_TRUE(without.contains(kept)) << kept.toStdString();
    }
}

} // namespace
} // namespace koravel
