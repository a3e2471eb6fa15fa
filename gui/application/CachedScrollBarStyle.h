// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

class QAbstractScrollArea;

namespace koravel {

// The application's style, except that a scroll bar is drawn from a picture of it kept in
// QPixmapCache, made once for each look (size, state, range, position, colours). Qt's raster
// engine hands every fill taller than about a hundred rows to the global thread pool in pieces
// and waits for them; a scroll bar's gradients then cost far more in waking threads than in
// painting, about a millisecond each time the bar is painted, and more when the machine is busy.
// A scroll bar that looks as it did before is copied whole instead.
class CachedScrollBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The one instance, which lives as long as the application object.
    static CachedScrollBarStyle* instance();
    // Both scroll bars of `area` are drawn with it.
    static void apply(QAbstractScrollArea* area);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    CachedScrollBarStyle();
};

} // namespace koravel
