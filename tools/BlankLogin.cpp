// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/BlankLogin.h"

#include "app/Session.h"
#include "gui/access/LoginDialog.h"

#include <QAbstractButton>
#include <QTimer>

namespace koravel {

// Queues the click on the login button before showing the main window, so that it arrives once an
// event loop runs after that.
MainWindow& showPastBlankLogin(Session& session) {
    QTimer::singleShot(0, &session.loginDialog(), [&session] {
        session.loginDialog().findChild<QAbstractButton*>(QStringLiteral("RzBitBtn1"))->click();
    });
    session.showMainWindow();
    return session.mainWindow();
}

} // namespace koravel
