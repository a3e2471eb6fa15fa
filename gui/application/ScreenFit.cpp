// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/ScreenFit.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace koravel {

void ScreenFit::fit(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame =
        window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
    const QSize inside = available.size().shrunkBy(frame);
    window->resize(window->size().boundedTo(inside).expandedTo(window->minimumSize()));
    QRect outer(QPoint(), window->size().grownBy(frame));
    outer.moveCenter(available.center());
    // A window that cannot fit (one whose least size is larger) keeps its top left corner, and with
    // it the title bar, on the screen.
    outer.moveLeft(std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width())));
    outer.moveTop(std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height())));
    window->move(outer.topLeft());
}

} // namespace koravel
