// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

namespace koravel {

// JPEG encoding over libjpeg-turbo: baseline, YCbCr with 4:2:0 chroma subsampling, as cameras
// write. Every failure is an Error with a message for the user; libjpeg's fatal errors never end
// the program.
class JpegEncoder {
public:
    // The image as JPEG file bytes at `quality` (1..100). Transparency is dropped: the colours
    // are encoded as they are. A null image is an Error.
    static QByteArray encode(const QImage& image, int quality);
};

} // namespace koravel
