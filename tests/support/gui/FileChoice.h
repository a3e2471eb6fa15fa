// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QFileDialog;
class QString;

namespace koravel::test {

// Chooses PATH in an open file dialog and accepts it, as a user typing the name would. Qt's own
// dialog leaves its name field alone in selectFile() while that field has the focus, which it
// gets as soon as the window is activated; so the focus is taken off it first.
void chooseInFileDialog(QFileDialog* dialog, const QString& path);

} // namespace koravel::test
