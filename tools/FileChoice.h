// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QFileDialog;

namespace koravel {

// Chooses `path` in a file dialog of the program's own and takes it, as a user would. selectFile
// leaves the dialog's name field alone while that has the focus, so the focus goes first.
void chooseFile(QFileDialog& dialog, const QString& path);

} // namespace koravel
