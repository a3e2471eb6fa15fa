// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/LineChart.h"

#include "core/text/DisplayFormat.h"
#include "gui/application/HiddenAmounts.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace koravel {
namespace {

// Draws dated amounts as a line with dots, over a scale of amounts from 0 up to a round number.
// The setters store the points or the hiding of amounts and ask for a repaint; paintEvent() then
// works everything out afresh. top() gives the scale, plot() the area left once the texts have
// their room, and positionOf() places a point in it. The points must be in order of date, since
// the first and last set the ends of the time axis.
constexpr int kMargin = 10;
// Lines of amounts across the plot: at 0, at the top and between.
constexpr int kAmountLines = 4;

QString caption() {
    return QStringLiteral(
        "市值变化：每个估价日期，各件藏品当日最新一次估价之和（取估价上限，无上限取下限，与市值价格同）");
}

// The axis' amounts are round: no cents.
QString amountText(double amount, bool hidden) {
    return hidden ? HiddenAmounts::mask() : formatNumber(amount, QStringLiteral(",0"));
}

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The largest amount rounded up to a round number, so that the lines across the plot fall on
// amounts a reader takes in at a glance.
double roundedUp(double largest) {
    // No amount above 0 still needs a scale: 1 keeps positionOf() from dividing by zero.
    if (largest <= 0)
        return 1;
    // The power of ten at or below the amount. For 4700 it is 1000, and the first factor that
    // reaches 4700 is 5.0, so the scale ends at 5000.
    const double step = std::pow(10.0, std::floor(std::log10(largest)));
    for (const double factor : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (largest <= step * factor)
            return step * factor;
    return step * 10;
}

} // namespace

LineChart::LineChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ValuationChart"));
    setMinimumHeight(180);
}

QColor LineChart::lineColour() {
    return {200, 80, 40};
}

void LineChart::setPoints(std::vector<ValuationPoint> points) {
    points_ = std::move(points);
    update();
}

void LineChart::setAmountsHidden(bool hidden) {
    amountsHidden_ = hidden;
    update();
}

double LineChart::top() const {
    // Starting from 0 leaves negative amounts out of the scale; positionOf() draws them on the
    // bottom line.
    double largest = 0;
    for (const ValuationPoint& point : points_)
        largest = std::max(largest, point.value);
    return roundedUp(largest);
}

int LineChart::amountsWidth() const {
    // Measures the label of the top line, or the mask while amounts are hidden. Of the 8 extra
    // pixels, paintEvent() leaves 6 as the gap between label and plot.
    return fontMetrics().horizontalAdvance(amountText(top(), amountsHidden_)) + 8;
}

QRect LineChart::plot() const {
    const QFontMetrics metrics = fontMetrics();
    const int textHeight = metrics.height();
    // The caption above, the dates below; half a date's width to the right, so that the last
    // one is not cut.
    return rect().adjusted(kMargin + amountsWidth(), kMargin + textHeight * 2,
                           -kMargin - metrics.horizontalAdvance(QStringLiteral("0000-00-00")) / 2,
                           -kMargin - textHeight - 4);
}

// Needs at least one point; paintEvent() returns before calling it when there are none.
QPointF LineChart::positionOf(std::size_t index) const {
    const QRect area = plot();
    const ValuationPoint& point = points_[index];
    const qint64 first = points_.front().date.toJulianDay();
    const qint64 span = points_.back().date.toJulianDay() - first;
    // Spaced by days, not by index: with 10 days from first to last, a point on day 4 lies at 0.4.
    // A single date has no span and goes in the middle.
    const double across = span == 0 ? 0.5 : double(point.date.toJulianDay() - first) / double(span);
    const double up = std::max(0.0, point.value) / top();
    // Widget coordinates grow downwards, so the height is taken off the bottom: 3000 on a scale to
    // 5000 is 0.6 of the way up.
    return {area.left() + across * area.width(), area.bottom() - up * area.height()};
}

void LineChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QFontMetrics metrics = painter.fontMetrics();
    const QColor text = palette().text().color();
    if (points_.empty()) {
        painter.setPen(palette().placeholderText().color());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QStringLiteral("没有带日期和金额的估价"));
        return;
    }
    painter.setPen(text);
    painter.drawText(QRect(kMargin, kMargin / 2, width() - 2 * kMargin, metrics.height() * 2),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption());

    const QRect area = plot();
    // Both ends count, so there is one line more than kAmountLines: a scale to 5000 has lines at
    // 0, 1250, 2500, 3750 and 5000.
    for (int line = 0; line <= kAmountLines; ++line) {
        const double amount = top() * line / kAmountLines;
        const int y = area.bottom() - int(std::lround(double(area.height()) * line / kAmountLines));
        painter.setPen(line == 0 ? palette().mid().color() : palette().midlight().color());
        painter.drawLine(area.left(), y, area.right(), y);
        painter.setPen(text);
        painter.drawText(QRect(kMargin, y - metrics.height() / 2, amountsWidth() - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, amountText(amount, amountsHidden_));
    }

    // The first date and the last, under their points.
    const int datesTop = area.bottom() + 4;
    const auto date = [&](std::size_t index) {
        const QString shown = dateText(points_[index].date);
        const int wide = metrics.horizontalAdvance(shown) + 2;
        // Centred under the point, but moved right if it would start beyond the widget's left
        // edge.
        const int left = std::max(0, int(positionOf(index).x()) - wide / 2);
        painter.drawText(QRect(left, datesTop, wide, metrics.height()), Qt::AlignCenter, shown);
    };
    date(0);
    // With a single point the first date is also the last, and is written once.
    if (points_.size() > 1)
        date(points_.size() - 1);

    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath line;
    line.moveTo(positionOf(0));
    for (std::size_t index = 1; index < points_.size(); ++index)
        line.lineTo(positionOf(index));
    painter.setPen(QPen(lineColour(), 2));
    // Drawn before the brush is set: with a brush, drawPath() would also fill the area the path
    // encloses.
    painter.drawPath(line);
    painter.setBrush(lineColour());
    // The dots lie over the line. A single point has no line, so its dot is all that shows.
    for (std::size_t index = 0; index < points_.size(); ++index)
        painter.drawEllipse(positionOf(index), 3, 3);
}

} // namespace koravel
