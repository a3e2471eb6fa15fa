// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QDir;

namespace koravel {

// Saves the backup progress window and the recycle bin with a few deleted items into `out`.
void saveSafetyNetWindows(const QDir& out);

} // namespace koravel
