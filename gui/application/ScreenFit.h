// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace koravel {

// Keeps a window on the screen it opens on: no larger than the screen's available area (the
// desktop's panels left out), frame included, and placed in the middle of it with no edge outside.
// The frame is known once the window is shown: a window fits itself before showing, as well as it
// can tell, and again after.
class ScreenFit {
public:
    static void fit(QWidget* window);
};

} // namespace koravel
