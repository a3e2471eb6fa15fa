// SPDX-License-Identifier: GPL-3.0-or-later

// The totals window's breakdown by storage place and its chart of the market value over time.

#include "tests/gui/find/FindFixture.h"

#include "core/database/SqliteCalls.h"
#include "gui/find/LineChart.h"
#include "gui/find/SummaryBar.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// 青花瓶 (1) and 粉彩盘 (2) are in 书房 › 柜一, 铜镜 (4) in 库房, Blue Bowl (3) nowhere recorded.
// Valuations, as the market value each gives: 1 on 2020-01-01 15 000 (10 000 to 15 000) and on
// 2022-01-01 18 000 (low alone); 2 on 2021-01-01 1 800; 4 on 2021-01-01 without an amount.
const char* const recordsSql =
    "INSERT INTO place (ID, parent, seq, name) VALUES (1, NULL, 0, '书房'), (2, 1, 0, '柜一'), "
    "(3, NULL, 1, '库房');"
    "INSERT INTO itemplace (collid, placeid) VALUES (1, 2), (2, 2), (4, 3);"
    "INSERT INTO valuation (collid, seq, date, low, high) VALUES (1, 0, '2020-01-01', 10000, 15000), "
    "(1, 1, '2022-01-01', 18000, NULL), (2, 0, '2021-01-01', 1500, 1800), (4, 0, '2021-01-01', NULL, NULL);";

QDate day(int year, int month, int date) {
    return {year, month, date};
}

class SummaryWindowTest : public testing::Test {
protected:
    QWidget* openTotalsOfTheRoot() {
        const SqliteDatabase db = sqlite::openExisting(f.databasePath());
        sqlite::runScript(db.get(), QString::fromUtf8(recordsSql), QStringLiteral("test"));
        f.click(f.node({}));
        FindFixture::settle();
        auto* bar = f.control<SummaryBar>("SummaryBar");
        EXPECT_TRUE(FindFixture::waitUntil([bar] { return bar->totals().has_value(); }));
        f.action("actionSummary")->trigger();
        FindFixture::settle();
        return f.window().findChild<QWidget*>(QStringLiteral("fsummary"));
    }

    FreshViewSettings fresh;
    FindFixture f;
};

TEST_F(SummaryWindowTest, BreaksTheTotalsDownByStoragePlaceWithTheItemsKeptNowhereInARowOfTheirOwn) {
    QWidget* summary = openTotalsOfTheRoot();
    ASSERT_NE(summary, nullptr);
    control<QComboBox>(summary, "Breakdown")->setCurrentText(QStringLiteral("按存放位置"));
    EXPECT_EQ(FindFixture::rowsOf(*control<QTableWidget>(summary, "SummaryTable")),
              (QStringList{QStringLiteral("（未定位置）|1|3,000.00|2,500.00"),
                           QStringLiteral("书房 › 柜一|2|12,800.00|21,500.00"),
                           QStringLiteral("库房|1|500.50|400.00")}));
}

TEST_F(SummaryWindowTest, ChartsTheSumOfEachItemsNewestValuationAtEachDate) {
    QWidget* summary = openTotalsOfTheRoot();
    ASSERT_NE(summary, nullptr);
    const std::vector<ValuationPoint> expected{
        {day(2020, 1, 1), 15000, 1}, {day(2021, 1, 1), 16800, 2}, {day(2022, 1, 1), 19800, 2}};
    EXPECT_EQ(control<LineChart>(summary, "ValuationChart")->points(), expected);
}

// The line is drawn anti-aliased: a pixel near its colour belongs to it.
bool ofTheLine(const QColor& colour) {
    const QColor line = LineChart::lineColour();
    return std::abs(colour.red() - line.red()) < 40 && std::abs(colour.green() - line.green()) < 40 &&
           std::abs(colour.blue() - line.blue()) < 40;
}

// Whether the pixel at `at`, or one beside it, is of the line.
bool isLine(const QImage& image, QPointF at) {
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (ofTheLine(image.pixelColor(int(at.x()) + dx, int(at.y()) + dy)))
                return true;
    return false;
}

int linePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += ofTheLine(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

TEST(ValuationChart, DrawsALineThroughItsPointsAtTheirDatesAndNothingWithoutThem) {
    LineChart chart;
    chart.resize(480, 240);
    EXPECT_EQ(linePixels(chart.grab().toImage()), 0);

    chart.setPoints({{day(2020, 1, 1), 1000, 1}, {day(2021, 1, 1), 4000, 2}, {day(2024, 1, 1), 2500, 2}});
    const QImage image = chart.grab().toImage();
    EXPECT_GT(linePixels(image), 100);
    for (std::size_t index = 0; index < chart.points().size(); ++index)
        EXPECT_TRUE(isLine(image, chart.positionOf(index))) << index;
    // Between two points the line runs straight; the time axis puts 2021 a quarter of the way.
    EXPECT_TRUE(isLine(image, (chart.positionOf(1) + chart.positionOf(2)) / 2));
    EXPECT_NEAR(chart.positionOf(1).x() - chart.positionOf(0).x(),
                (chart.positionOf(2).x() - chart.positionOf(0).x()) * 366 / 1461, 1.0);
    EXPECT_LT(chart.positionOf(1).y(), chart.positionOf(2).y());
    // Off the line, say above its highest point, the chart is empty.
    EXPECT_FALSE(isLine(image, chart.positionOf(1) - QPointF(0, 20)));
}

} // namespace
} // namespace koravel::test
