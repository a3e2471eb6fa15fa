// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace koravel::test {

// Runs the application's main event loop as the program runs it, so that the program's quit() is
// seen: outside that loop Qt ignores quit(). `start` is the loop's first work. The loop ends when
// the program quits, or once `seen` (looked at every few milliseconds) tells that what the test
// waits for has happened (or after a minute, so that a test that waits in vain fails instead of
// hanging). Returns true when the program quit.
bool quitsInMainLoop(const std::function<void()>& start, const std::function<bool()>& seen);

} // namespace koravel::test
