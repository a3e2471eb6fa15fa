// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QScreen;

namespace koravel::test {

// One of the screens of Screens.json, which a test program registered with
// koravel_gui_test_screens has beside the offscreen display's first one (800 × 800): "small"
// (1024 × 700), "netbook" (1024 × 600) and "wide" (1920 × 1080). A test cannot go on without it,
// so a missing one ends the program with its name.
QScreen* screenNamed(const char* name);

} // namespace koravel::test
