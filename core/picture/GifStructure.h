// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>

namespace koravel {

// The block structure of a GIF file, walked up to the end of its first frame. Qt's GIF reader
// shows a frame whose data is cut short as far as it got, with the rest left blank; the
// program shows only whole pictures.
class GifStructure {
public:
    // Throws an Error when the data ends before the first frame's last data block, or when a
    // block is of no kind GIF has.
    static void checkFirstFrame(QByteArrayView gif);
};

} // namespace koravel
