// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace koravel {

// Qt's own file dialog writes the sizes and dates of its file list in the system's locale
// (QLocale::system(), from LANG), never the program's: "3 Jan 2027 21:04:18" and "0 bytes" in a
// Chinese window. Installed on the application as an event filter, this gives the list of every
// file dialog, as it is first shown, a delegate that writes them in the program's locale.
class FileDialogLocale : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace koravel
