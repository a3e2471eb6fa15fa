// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSettings>

namespace koravel {

// Where the program keeps what it brings back from one run to the next (the windows' sizes and
// places, the open categories, the item table's columns, the backup folders): one INI file in the
// user's configuration folder. Every setting goes through here.
QSettings programSettings();

} // namespace koravel
