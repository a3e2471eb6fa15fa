// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/CachedScrollBarStyle.h"

#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace koravel {
namespace {

struct BarCase {
    const char* name;
    Qt::Orientation orientation;
    QSize size;
    int maximum;
    int value;
    bool enabled;
    QColor button; // invalid: the application's palette
};

QImage drawn(QScrollBar& bar) {
    QImage canvas(bar.size(), QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    bar.render(&canvas);
    return canvas;
}

void setUp(QScrollBar& bar, const BarCase& shape) {
    bar.setOrientation(shape.orientation);
    bar.resize(shape.size);
    bar.setRange(0, shape.maximum);
    bar.setPageStep(10);
    bar.setValue(shape.value);
    bar.setEnabled(shape.enabled);
    if (shape.button.isValid()) {
        QPalette colours = bar.palette();
        colours.setColor(QPalette::Button, shape.button);
        bar.setPalette(colours);
    }
}

// The copy from the cache is the bar as the application's style draws it, whether it was just
// made or found, and a bar that changed is drawn anew rather than found.
TEST(CachedScrollBarStyle, DrawsEveryBarAsTheApplicationStyleDoes) {
    const BarCase cases[] = {
        {"tall without range", Qt::Vertical, {14, 405}, 0, 0, true, {}},
        {"tall scrolled", Qt::Vertical, {14, 405}, 100, 40, true, {}},
        {"wide scrolled", Qt::Horizontal, {398, 14}, 60, 60, true, {}},
        {"disabled", Qt::Vertical, {14, 200}, 100, 10, false, {}},
        {"own colours", Qt::Vertical, {14, 300}, 100, 70, true, QColor(255, 255, 225)},
    };
    for (const BarCase& shape : cases) {
        SCOPED_TRACE(shape.name);
        QScrollBar plain;
        setUp(plain, shape);
        QScrollBar cached;
        cached.setStyle(CachedScrollBarStyle::instance());
        setUp(cached, shape);
        const QImage expected = drawn(plain);
        EXPECT_EQ(drawn(cached), expected);
        EXPECT_EQ(drawn(cached), expected);

        plain.setValue(shape.value / 2);
        cached.setValue(shape.value / 2);
        EXPECT_EQ(drawn(cached), drawn(plain));
    }
}

} // namespace
} // namespace koravel
