// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace koravel {

// HEIC/HEIF pictures (as phones take them) over libheif. The picture is turned and cropped as
// its own boxes say while it decodes, so it comes out upright and has no separate orientation.
// Every failure is an Error with a message for the user.
class HeifDecoder {
public:
    // The size of the primary picture as it is shown, read from the file's boxes without decoding.
    static QSize readSize(const QByteArray& data);

    // The primary picture, Format_RGB32 (ARGB32 when it has transparency). For a non-empty
    // target a thumbnail stored in the file stands in when it covers the target in one
    // direction, as a DCT-scaled JPEG decode would; otherwise the full picture is decoded.
    static QImage decode(const QByteArray& data, QSize target = {});
};

} // namespace koravel
