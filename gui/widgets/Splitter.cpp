// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/Splitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

namespace koravel {
namespace {

// Gives a splitter a bar with a hot spot in its middle, whose press goes to the owner's
// toggleLeft(). Splitter makes the bars in createHandle(), and each bar asks isLeftCollapsed()
// which way its arrow points. The collapsed state is read from the pane sizes rather than stored,
// so a pane dragged shut counts too. Only the width to return to is kept, in restoreWidth_.
constexpr int hotSpotLength = 60;

class SplitterBar : public QSplitterHandle {
public:
    SplitterBar(Qt::Orientation orientation, Splitter* parent)
        : QSplitterHandle(orientation, parent), owner_(parent) {
        // Moves must arrive without a button held, or the hot spot could not light up under the
        // mouse.
        setMouseTracking(true);
    }

protected:
    // On a bar 400 high the spot covers y 170 to 229.
    QRect hotSpot() const { return QRect(0, (height() - hotSpotLength) / 2, width(), hotSpotLength); }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        // Bumps along the bar, above and below the hot spot.
        const QRect spot = hotSpot();
        for (int y = 6; y < height() - 6; y += 4) {
            // With that spot the bumps stop at 166 and resume at 234.
            if (y > spot.top() - 4 && y < spot.bottom() + 4)
                continue;
            painter.setPen(palette().light().color());
            painter.drawPoint(width() / 2 - 1, y);
            painter.setPen(palette().dark().color());
            painter.drawPoint(width() / 2, y + 1);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().dark().color());
        painter.setBrush(underMouse_ ? QColor(255, 200, 120) : palette().midlight().color());
        // The half pixel puts the one-pixel outline on pixel centres, which keeps it sharp under
        // antialiasing.
        painter.drawRoundedRect(QRectF(spot).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        // The arrow points the way the left pane will go.
        const qreal cx = width() / 2.0;
        const qreal cy = spot.center().y();
        // With -1 the tip lies left of the centre; with 1 the arrow is mirrored.
        const qreal dir = owner_->isLeftCollapsed() ? 1 : -1;
        QPolygonF arrow;
        arrow << QPointF(cx + dir * 2, cy) << QPointF(cx - dir * 1.5, cy - 4)
              << QPointF(cx - dir * 1.5, cy + 4);
        painter.setBrush(Qt::black);
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(arrow);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const bool over = hotSpot().contains(event->position().toPoint());
        if (over != underMouse_) {
            underMouse_ = over;
            setCursor(over ? Qt::PointingHandCursor : Qt::SplitHCursor);
            update();
        }
        // With a button held the move is passed on even over the hot spot, so a drag that crosses
        // it goes on.
        if (!over || event->buttons() != Qt::NoButton)
            QSplitterHandle::mouseMoveEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && hotSpot().contains(event->position().toPoint())) {
            owner_->toggleLeft();
            update();
            // The base class does not see this press, so no drag starts from the hot spot.
            return;
        }
        QSplitterHandle::mousePressEvent(event);
    }

private:
    Splitter* owner_;
    bool underMouse_ = false;
};

} // namespace

Splitter::Splitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setHandleWidth(7);
    // setLeftCollapsed() depends on this: a pane that may not collapse would keep its minimum
    // width when given 0.
    setChildrenCollapsible(true);
}

QSplitterHandle* Splitter::createHandle() {
    return new SplitterBar(orientation(), this);
}

bool Splitter::isLeftCollapsed() const {
    // value(0) is also 0 for an empty list, hence the test of count().
    return count() > 1 && sizes().value(0) == 0;
}

void Splitter::setLeftCollapsed(bool collapsed) {
    if (count() < 2 || collapsed == isLeftCollapsed())
        return;
    QList<int> now = sizes();
    const int total = now[0] + now[1];
    if (collapsed) {
        // Taken before the pane closes, since its width reads 0 afterwards.
        restoreWidth_ = now[0];
        setSizes({0, total});
    } else {
        // No width is known if the pane was never closed through here; a total of 900 then gives
        // it 300.
        const int left = restoreWidth_ > 0 ? restoreWidth_ : total / 3;
        setSizes({left, total - left});
    }
    // Handle 1 lies between the first two panes; its arrow must turn round.
    if (QSplitterHandle* bar = handle(1))
        bar->update();
}

} // namespace koravel
