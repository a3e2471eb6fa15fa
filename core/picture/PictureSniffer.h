// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/PictureType.h"

#include <QByteArrayView>

#include <optional>

namespace koravel {

// Tells a picture file's format from its first bytes, so that a file can be refused before it
// is read whole. Only the signature is looked at: whether the rest decodes is the decoders' job.
class PictureSniffer {
public:
    // How many leading bytes sniff() needs to see every format; fewer are fine for a short file.
    static constexpr qsizetype headerBytes = 256;

    // The format whose signature `header` starts with; nullopt when it is none of them.
    static std::optional<PictureType> sniff(QByteArrayView header);
};

} // namespace koravel
