// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

namespace koravel {

// A bar chart of the totals window: for each value of a breakdown, a bar of its purchase total
// and one of its market value, scaled to the largest. With amounts hidden the bars show the
// number of items instead, which tells a guest nothing of prices.
class BarChart : public QWidget {
    Q_OBJECT
public:
    struct Bar {
        QString label;
        double items = 0;
        double cost = 0;
        double value = 0;
    };

    explicit BarChart(QWidget* parent = nullptr);

    void setBars(std::vector<Bar> bars);
    void setAmountsHidden(bool hidden);
    const std::vector<Bar>& bars() const { return bars_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Bar> bars_;
    bool amountsHidden_ = false;
};

} // namespace koravel
