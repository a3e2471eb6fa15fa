// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/gui/Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace koravel::test {

// Compares the names of the application's screens exactly and returns the first match; without one
// it prints the name and aborts, so callers never get null.
QScreen* screenNamed(const char* name) {
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == QLatin1String(name))
            return screen;
    }
    std::fprintf(stderr, "no screen named %s: the test runs without the screens of Screens.json\n", name);
    std::abort();
}

} // namespace koravel::test
