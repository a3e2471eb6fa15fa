#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace koravel {

// The program's pictures, drawn in code.
class Artwork {
public:
    // ImageList1 of the main window, by index: 0 closed folder, 1 open folder, 2 item sheet (a form
    // with a check list), 3 red cross, 4 pen, 5 folder with a red rosette, 6 form sheet, 7 pinned
    // note, 8 key. 16 x 16.
    static QList<QIcon> imageList();
    // The program's emblem, an orange diamond.
    static QIcon emblem();
    // The background picture of the main window's right pane, 372 x 131: the emblem, the name and
    // version, and an invitation to send suggestions by e-mail.
    static QPixmap background();

    static QString contactAddress();
};

} // namespace koravel
