/*
 * Runs each event delivery inside guard; when a handler throws, `handled` keeps its initial false,
 * and that is what notify returns.
 */
#include "platform/KoravelApplication.h"

#include "platform/ErrorGuard.h"
#include "platform/MessageBox.h"

namespace koravel {

KoravelApplication::KoravelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(MessageBox::title());
}

bool KoravelApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace koravel
