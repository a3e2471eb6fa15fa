// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/search/CatalogueIndex.h"
#include "gui/find/SummaryBar.h"
#include "gui/find/TotalsText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

namespace koravel {
namespace {

// Checks that a summary bar asked twice in a row shows only the later totals. The second request
// comes before any events are run, so the first cannot have been shown yet. After the computed
// signal, events run for another 300 ms, so that a late answer to the first request would raise
// the signal count above 1.
void runEventsFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

class Bar : public test::SearchCollection {};

// The focus moves on before the totals of the root are in: only the last totals asked for are
// ever shown.
TEST_F(Bar, ShowsOnlyTheTotalsAskedForLastAndComputingMeanwhile) {
    const auto index = CatalogueIndex::build(catalogue);
    SummaryBar bar(database);
    QSignalSpy computed(&bar, &SummaryBar::computed);
    bar.showTotals(index->idsOf(index->allItems()));
    EXPECT_EQ(bar.text(), QStringLiteral("计算中…"));
    bar.showTotals({6});
    ASSERT_TRUE(computed.wait(10000));
    runEventsFor(300);
    EXPECT_EQ(computed.size(), 1);
    ASSERT_TRUE(bar.totals().has_value());
    EXPECT_EQ(bar.totals()->items, 1);
    EXPECT_EQ(bar.totals()->cost, 1500);
    EXPECT_EQ(bar.text(), TotalsText::line(*bar.totals(), false));

    // Takes effect on the totals already shown, without a new request.
    bar.setAmountsHidden(true);
    EXPECT_FALSE(bar.text().contains(QStringLiteral("1,500.00"))) << bar.text().toStdString();
}

} // namespace
} // namespace koravel
