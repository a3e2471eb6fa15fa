// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/SummaryWindow.h"

#include "core/text/DisplayFormat.h"
#include "gui/application/HiddenAmounts.h"
#include "gui/find/BarChart.h"
#include "gui/find/LineChart.h"
#include "gui/find/TotalsText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace koravel {
namespace {

// The entries of the Breakdown list, in its order.
enum BreakdownEntry { ByEra, ByMaterial, ByCondition, ByLocation };

// The result refers into `totals` and is valid only as long as that lives. The default covers
// ByEra and also -1, the index of a list without a selection.
const std::map<QString, TotalsBucket>& bucketsOf(const CollectionTotals& totals, int breakdown) {
    switch (breakdown) {
    case ByMaterial:
        return totals.byMaterial;
    case ByCondition:
        return totals.byCondition;
    case ByLocation:
        return totals.byLocation;
    default:
        return totals.byEra;
    }
}

// An empty value gets a caption in brackets, since its row and bar would otherwise have no name;
// for locations it reads as not yet placed, for the others as not filled in.
QString labelOf(const QString& value, int breakdown) {
    if (!value.isEmpty())
        return value;
    return breakdown == ByLocation ? QStringLiteral("（未定位置）") : QStringLiteral("（未填）");
}

// The item has no owner yet: the table's setItem() takes it over and deletes the one it replaces.
QTableWidgetItem* cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

} // namespace

SummaryWindow::SummaryWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fsummary"));
    setWindowTitle(QStringLiteral("藏品统计"));
    resize(640, 600);
    auto* column = new QVBoxLayout(this);

    Subject = new QLabel(this);
    Subject->setObjectName(QStringLiteral("Subject"));
    QFont bold = Subject->font();
    bold.setBold(true);
    Subject->setFont(bold);
    column->addWidget(Subject);
    Totals = new QLabel(this);
    Totals->setObjectName(QStringLiteral("Totals"));
    Totals->setWordWrap(true);
    column->addWidget(Totals);

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("分类统计："), this));
    Breakdown = new QComboBox(this);
    Breakdown->setObjectName(QStringLiteral("Breakdown"));
    Breakdown->addItems({QStringLiteral("按年代"), QStringLiteral("按材质"), QStringLiteral("按品相"),
                         QStringLiteral("按存放位置")});
    choices->addWidget(Breakdown);
    choices->addStretch(1);
    HideAmounts = new QCheckBox(QStringLiteral("隐藏金额"), this);
    HideAmounts->setObjectName(QStringLiteral("HideAmounts"));
    choices->addWidget(HideAmounts);
    column->addLayout(choices);

    SummaryTable = new QTableWidget(0, 4, this);
    SummaryTable->setObjectName(QStringLiteral("SummaryTable"));
    SummaryTable->setHorizontalHeaderLabels({QStringLiteral("值"), QStringLiteral("件数"),
                                             QStringLiteral("购买合计"), QStringLiteral("市值合计")});
    SummaryTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SummaryTable->verticalHeader()->hide();
    SummaryTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    column->addWidget(SummaryTable, 1);

    Charts = new QTabWidget(this);
    Charts->setObjectName(QStringLiteral("Charts"));
    Chart = new BarChart(Charts);
    Charts->addTab(Chart, QStringLiteral("分类图"));
    ValuationChart = new LineChart(Charts);
    Charts->addTab(ValuationChart, QStringLiteral("市值变化"));
    column->addWidget(Charts, 1);

    // Connected only after the entries were added: the first entry added becomes the current one,
    // and that signal would have called fill() before the table and the charts exist.
    connect(Breakdown, &QComboBox::currentIndexChanged, this, [this] { fill(); });
    HiddenAmounts& amounts = HiddenAmounts::instance();
    // Set before the box is connected, so that building the window does not write the switch back.
    HideAmounts->setChecked(amounts.hidden());
    connect(HideAmounts, &QAbstractButton::toggled, &amounts, &HiddenAmounts::setHidden);
    connect(&amounts, &HiddenAmounts::changed, this, [this](bool hidden) {
        // The switch may have been changed elsewhere. Without the blocker, following it here would
        // emit toggled() and set the switch a second time.
        const QSignalBlocker quiet(HideAmounts);
        HideAmounts->setChecked(hidden);
        fill();
    });
}

void SummaryWindow::showTotals(const QString& what, const CollectionTotals& totals) {
    Subject->setText(what);
    // A copy is kept, because fill() runs again from it when the breakdown or the switch changes,
    // long after the caller's totals may be gone.
    totals_ = totals;
    fill();
}

void SummaryWindow::clear() {
    // Goes the same way as real totals, so that the table and both charts are emptied together and
    // no old figures stay behind a later fill().
    showTotals(QString(), CollectionTotals());
}

// Rebuilds everything shown from totals_, the chosen breakdown and the switch. It keeps no state
// of its own, so it can be called after a change to any of the three.
void SummaryWindow::fill() {
    const bool hidden = HiddenAmounts::instance().hidden();
    QString text = TotalsText::line(totals_, hidden);
    Totals->setText(text);
    const int breakdown = Breakdown->currentIndex();
    const std::map<QString, TotalsBucket>& buckets = bucketsOf(totals_, breakdown);
    // Going from 8 values to 3 removes the last 5 rows here; the loop then replaces the cells of
    // the remaining 3.
    SummaryTable->setRowCount(static_cast<int>(buckets.size()));
    std::vector<BarChart::Bar> bars;
    int row = 0;
    // The map goes by key, so the row of the empty value, if there is one, comes first. Table rows
    // and bars are made in the same pass and keep the same order.
    for (const auto& [value, bucket] : buckets) {
        SummaryTable->setItem(row, 0, cell(labelOf(value, breakdown), false));
        SummaryTable->setItem(row, 1, cell(formatNumber(double(bucket.items), QStringLiteral(",0")), true));
        SummaryTable->setItem(row, 2, cell(TotalsText::amount(bucket.cost, hidden), true));
        SummaryTable->setItem(row, 3, cell(TotalsText::amount(bucket.value, hidden), true));
        // Unlike the cells, the bars carry the true amounts even when these are hidden; the flag
        // passed to the chart below tells it so.
        bars.push_back({labelOf(value, breakdown), double(bucket.items), bucket.cost, bucket.value});
        ++row;
    }
    Chart->setAmountsHidden(hidden);
    Chart->setBars(std::move(bars));
    ValuationChart->setAmountsHidden(hidden);
    ValuationChart->setPoints(totals_.valuationHistory);
}

} // namespace koravel
