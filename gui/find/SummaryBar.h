// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CollectionTotals.h"
#include "core/search/ReadWorker.h"

#include <QLabel>

#include <optional>
#include <vector>

namespace koravel {

// The status bar's totals of what the window shows (a category's subtree, a search result),
// computed by its own worker: "计算中…" meanwhile, and a result that comes after the window has
// moved on to something else is dropped.
class SummaryBar : public QLabel {
    Q_OBJECT
public:
    SummaryBar(const QString& databasePath, QWidget* parent = nullptr);
    ~SummaryBar() override;

    // Starts computing the totals of those item IDs (ascending, each once).
    void showTotals(std::vector<int> ids);
    void clear();
    // Stops the reads and lets go of the database file until the next totals are asked for.
    void closeConnection();
    // The totals shown; nothing while they are computed.
    const std::optional<CollectionTotals>& totals() const { return totals_; }
    void setAmountsHidden(bool hidden);

signals:
    void computed();

private:
    void take(CollectionTotals totals);

    std::optional<CollectionTotals> totals_;
    bool amountsHidden_ = false;
    std::stop_source current_;
    // Last, so that it stops and ends before the rest goes.
    ReadWorker worker_;
};

} // namespace koravel
