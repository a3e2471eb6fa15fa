// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CollectionTotals.h"

#include <QPointF>
#include <QWidget>

#include <vector>

namespace koravel {

// The totals window's chart of the market value over time (ValuationHistory): a point for each
// day a valuation was made, at its place on a time axis, joined by lines. With amounts hidden the
// line keeps its shape and the axis shows no amount.
class LineChart : public QWidget {
    Q_OBJECT
public:
    explicit LineChart(QWidget* parent = nullptr);

    void setPoints(std::vector<ValuationPoint> points);
    void setAmountsHidden(bool hidden);
    const std::vector<ValuationPoint>& points() const { return points_; }

    // Where the point of that index is drawn at the widget's present size.
    QPointF positionOf(std::size_t index) const;
    static QColor lineColour();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The area inside the axes.
    QRect plot() const;
    double top() const;
    int amountsWidth() const;

    std::vector<ValuationPoint> points_;
    bool amountsHidden_ = false;
};

} // namespace koravel
