// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel {

class Session;
class MainWindow;

// Shows the session's main window, passing the login as the user of a collection without a
// password does: the blank entry, the login button.
MainWindow& showPastBlankLogin(Session& session);

} // namespace koravel
