// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace koravel {

// The results with which the program's dialogs close, as their buttons give them: a dialog
// closes with Ok when what it was opened for is done, and with Cancel otherwise.
struct ModalResult {
    static constexpr int Ok = 1;
    static constexpr int Cancel = 2;
};

} // namespace koravel
