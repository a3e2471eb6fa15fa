// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace koravel {

// The program's pictures, drawn in code.
class Artwork {
public:
    // The pictures of ImageList1, by their index in it.
    enum Image : int {
        ClosedFolder = 0,
        OpenFolder = 1,
        // A form with a check list.
        ItemSheet = 2,
        RedCross = 3,
        Pen = 4,
        // A folder with a red rosette.
        RosetteFolder = 5,
        FormSheet = 6,
        PinnedNote = 7,
        Key = 8,
    };

    // ImageList1 of the main window, 16 x 16, in the order of Image.
    static QList<QIcon> imageList();
    // The program's emblem, an orange diamond.
    static QIcon emblem();
    // The background picture of the main window's right pane, 372 x 131: the emblem, the name and
    // version, and an invitation to send suggestions by e-mail.
    static QPixmap background();

    static QString contactAddress();
};

} // namespace koravel
