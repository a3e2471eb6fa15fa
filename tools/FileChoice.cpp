// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/FileChoice.h"

#include <QFileDialog>
#include <QLineEdit>

namespace koravel {

// Frees the name field of the focus, if there is one, then selects and accepts.
void chooseFile(QFileDialog& dialog, const QString& path) {
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->clearFocus();
    dialog.selectFile(path);
    // QFileDialog declares accept() protected; through QDialog it is public, and the virtual call
    // still reaches the file dialog's own.
    static_cast<QDialog&>(dialog).accept();
}

} // namespace koravel
