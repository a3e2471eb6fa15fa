// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSettings>

namespace koravel {

// Where the windows keep what they bring back from one run to the next (their sizes and places,
// the open categories): one INI file in the user's configuration folder.
QSettings programSettings();

} // namespace koravel
