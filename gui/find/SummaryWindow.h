// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CollectionTotals.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace koravel {

class BarChart;
class LineChart;

// The totals window: the totals of what the main window shows (a category's subtree or a search
// result), their breakdown by 藏品年代, 藏品材质, 藏品品相 or storage place as a table and as a bar
// chart, and the market value over time as a line chart. Its "隐藏金额" box is the program's
// switch (HiddenAmounts), here at hand: it hides every amount in every window.
class SummaryWindow : public QDialog {
    Q_OBJECT
public:
    explicit SummaryWindow(QWidget* parent = nullptr);

    // `what` names what the totals are of: a category's path, or the search.
    void showTotals(const QString& what, const CollectionTotals& totals);
    // Shows no totals, as before the first.
    void clear();

private:
    void fill();

    QLabel* Subject;
    QLabel* Totals;
    QComboBox* Breakdown;
    QCheckBox* HideAmounts;
    QTableWidget* SummaryTable;
    QTabWidget* Charts;
    BarChart* Chart;
    LineChart* ValuationChart;
    CollectionTotals totals_;
};

} // namespace koravel
