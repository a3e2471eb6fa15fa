// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/Picture.h"
#include "core/picture/PictureType.h"

#include <QByteArray>
#include <QSize>

namespace koravel {

// The preview kept beside a large JPEG: a small JPEG of the same picture, made once when the
// picture is added, shown in its place whenever it covers the picture box. Showing a camera
// photo from its preview skips reading and Huffman-decoding megabytes that DCT scaling cannot.
class PicturePreview {
public:
    // 1280 x 960 covers the picture box at any usual window size; larger boxes show the picture
    // itself.
    static constexpr QSize bound{1280, 960};
    static constexpr int quality = 85;

    // Whether the picture gets a preview: a JPEG larger than the bound in either direction.
    static bool isMadeFor(const Picture& picture);

    // The preview's JPEG bytes: the picture decoded at the smallest DCT scale covering the
    // bound, scaled down smoothly to fit inside it, encoded at `quality`. Empty for a picture
    // that gets none. Throws Error when the picture does not decode.
    static QByteArray make(const Picture& picture);
    // The same for a picture of any format that is shown: a JPEG preview, in the picture's
    // stored orientation, when it is larger than the bound. Empty otherwise.
    static QByteArray make(const EncodedPicture& picture);
};

} // namespace koravel
