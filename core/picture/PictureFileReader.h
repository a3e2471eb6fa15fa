// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/PictureType.h"

#include <QIODevice>
#include <QString>

namespace koravel {

// Reads a picture file for storing, checking it before it is read whole: a file over the size
// limit is refused from its size alone and one whose first bytes are no picture format known
// to PictureSniffer from those bytes alone, so that a mistaken choice of a huge file costs
// neither time nor memory. Every refusal is an Error naming the file.
class PictureFileReader {
public:
    static constexpr qint64 maxBytes = qint64(200) * 1024 * 1024;

    static EncodedPicture read(const QString& path);

    // Reads from an open device; `shownName` names it in messages. A device that knows its size
    // is refused before any byte is read; a sequential one once it has given more than the limit.
    static EncodedPicture read(QIODevice& device, const QString& shownName);
};

} // namespace koravel
