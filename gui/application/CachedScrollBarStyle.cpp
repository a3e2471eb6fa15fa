// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/CachedScrollBarStyle.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace koravel {
namespace {

// Everything of the option that the style draws from.
QString cacheKey(const QStyleOptionSlider& bar, qreal ratio) {
    // The bar's place is left out of the key, so the same look drawn elsewhere finds the same
    // picture. The last but two number joins two values: the direction is 0 or 1, so an
    // upside-down bar laid out right to left gives 1 * 2 + 1 = 3 and no two pairs collide.
    return QStringLiteral("koravel-scrollbar-%1-%2x%3-%4-%5-%6-%7-%8-%9-%10-%11-%12-%13-%14-%15")
        .arg(int(bar.orientation))
        .arg(bar.rect.width())
        .arg(bar.rect.height())
        .arg(ratio)
        .arg(int(bar.state))
        .arg(int(bar.subControls))
        .arg(int(bar.activeSubControls))
        .arg(bar.minimum)
        .arg(bar.maximum)
        .arg(bar.sliderPosition)
        .arg(bar.pageStep)
        .arg(bar.singleStep)
        .arg(int(bar.upsideDown) * 2 + int(bar.direction))
        .arg(bar.palette.cacheKey())
        .arg(bar.palette.currentColorGroup());
}

} // namespace

CachedScrollBarStyle::CachedScrollBarStyle() {
    // Without a base style of its own the proxy follows the application's.
    setParent(qApp);
}

CachedScrollBarStyle* CachedScrollBarStyle::instance() {
    // Made again for an application object made after the one it lived with.
    static QPointer<CachedScrollBarStyle> style;
    // The application deletes the style as its child, which turns the QPointer null, so the next
    // call makes a new one.
    if (style.isNull())
        style = new CachedScrollBarStyle;
    return style;
}

void CachedScrollBarStyle::apply(QAbstractScrollArea* area) {
    // QWidget::setStyle() does not take ownership, so many scroll bars can share the one instance.
    area->verticalScrollBar()->setStyle(instance());
    area->horizontalScrollBar()->setStyle(instance());
}

void CachedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr || bar->rect.isEmpty()) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatioF();
    const QString key = cacheKey(*bar, ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // The picture is made in device pixels: a bar of 16 x 200 at ratio 1.5 needs 24 x 300.
        picture = QPixmap(bar->rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QStyleOptionSlider atOrigin = *bar;
        // The picture begins at 0,0; a bar left at its place in the widget would be drawn partly
        // or wholly outside it.
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        QPainter onPicture(&picture);
        QProxyStyle::drawComplexControl(control, &atOrigin, &onPicture, widget);
        onPicture.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(bar->rect.topLeft(), picture);
}

} // namespace koravel
