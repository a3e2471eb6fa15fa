// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace koravel {

// Tells every part of the program that keeps something made from a picture (the item table's
// small pictures) that the viewer has stored a new turn for it, so that it is made again. One
// for the application: a viewer knows nothing of the windows that show its pictures elsewhere.
class PictureTurnNotice : public QObject {
    Q_OBJECT
public:
    static PictureTurnNotice& instance();

signals:
    void turnStored(qint64 pictureId);
};

} // namespace koravel
