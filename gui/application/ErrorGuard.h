// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <utility>

class QWidget;

namespace koravel {

// The text of the application's error box: the message with a full stop appended when its last
// character sorts after ".".
QString errorBoxText(const QString& message);

// Shows the application's error box: title "Koravel", critical icon, errorBoxText(message).
void showErrorBox(const QString& message);

// The message of whatever exception is in flight, as the error box shows it. Must be called from
// a catch block.
QString currentExceptionMessage();

// Shows the error box for whatever exception is in flight. Must be called from a catch block.
void showCurrentException();

// Runs one event handler. An exception that leaves it is shown in the error box and goes no
// further, so no exception ever crosses a Qt frame. Returns false when the handler failed.
template <typename Handler> bool guard(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        showCurrentException();
        return false;
    }
}

} // namespace koravel
