// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/BarChart.h"

#include <QPainter>

#include <algorithm>

namespace koravel {
namespace {

// Paints cost and value bars side by side, or item counts alone while amounts are hidden. The
// setters only store what they are given and ask for a repaint; paintEvent works out the scale,
// widths and positions anew from that and the widget's size, so no layout is kept between calls.
const QColor costColour(70, 110, 170);
const QColor valueColour(200, 140, 50);
const QColor itemsColour(110, 150, 110);

} // namespace

BarChart::BarChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SummaryChart"));
    setMinimumHeight(160);
}

void BarChart::setBars(std::vector<Bar> bars) {
    bars_ = std::move(bars);
    update();
}

void BarChart::setAmountsHidden(bool hidden) {
    amountsHidden_ = hidden;
    update();
}

void BarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (bars_.empty())
        return;
    const QFontMetrics metrics = painter.fontMetrics();
    const int labelHeight = metrics.height() + 6;
    const int legendHeight = metrics.height() + 8;
    const QRect plot = rect().adjusted(10, legendHeight, -10, -labelHeight);
    // One scale serves both bars of a pair, so cost and value compare by height. Hidden amounts
    // take no part in it.
    double largest = 0;
    for (const Bar& bar : bars_)
        largest = amountsHidden_ ? std::max(largest, bar.items) : std::max({largest, bar.cost, bar.value});
    // With no amount above zero the division in column() would be by zero; 1 leaves each bar
    // without height.
    if (largest <= 0)
        largest = 1;

    // The legend, top left.
    int x = 10;
    const auto legend = [&](const QColor& colour, const QString& text) {
        painter.fillRect(QRect(x, 4, 12, metrics.height() - 2), colour);
        painter.setPen(palette().text().color());
        painter.drawText(QPoint(x + 16, 2 + metrics.ascent()), text);
        x += 16 + metrics.horizontalAdvance(text) + 16;
    };
    if (amountsHidden_) {
        legend(itemsColour, QStringLiteral("件数"));
    } else {
        legend(costColour, QStringLiteral("购买合计"));
        legend(valueColour, QStringLiteral("市值合计"));
    }

    // A plot 600 wide with ten pairs gives slots of 60 and bars of 60 / 3 = 20; each pair starts
    // (60 - 40) / 2 = 10 into its slot.
    const double slot = double(plot.width()) / double(bars_.size());
    // Thin bars for many values, never wider than a thumb for few.
    const int barWidth = std::clamp(int(slot / (amountsHidden_ ? 2.0 : 3.0)), 2, 48);
    for (std::size_t at = 0; at < bars_.size(); ++at) {
        const Bar& bar = bars_[at];
        const int left =
            plot.left() + int(slot * double(at) + (slot - barWidth * (amountsHidden_ ? 1 : 2)) / 2);
        const auto column = [&](int offset, double amount, const QColor& colour) {
            // A negative amount counts as zero and draws nothing.
            const int height = int(double(plot.height()) * std::max(0.0, amount) / largest);
            painter.fillRect(QRect(left + offset, plot.bottom() - height, barWidth, height), colour);
        };
        if (amountsHidden_) {
            column(0, bar.items, itemsColour);
        } else {
            column(0, bar.cost, costColour);
            column(barWidth, bar.value, valueColour);
        }
        const QRect label(plot.left() + int(slot * double(at)), plot.bottom() + 3, int(slot), labelHeight);
        painter.setPen(palette().text().color());
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop,
                         metrics.elidedText(bar.label.isEmpty() ? QStringLiteral("（未填）") : bar.label,
                                            Qt::ElideRight, int(slot) - 2));
    }
    // The bars end one pixel above plot.bottom(), so this base line covers none of them.
    painter.setPen(palette().mid().color());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
}

} // namespace koravel
