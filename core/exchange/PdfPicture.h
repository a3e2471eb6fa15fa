// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/ExportModel.h"

#include <QImage>
#include <QPainter>
#include <QRectF>

namespace koravel {

// Drawing an item's pictures into a printed page.
class PdfPicture {
public:
    // The picture turned as the viewer shows it (its recorded turn, else its own orientation),
    // decoded no larger than needed to fill `size` device pixels; a null
    // image when it does not decode (a metafile, damaged data), which draw() marks as such.
    static QImage decode(const ExportPicture& picture, QSizeF size);
    // Draws the image fitted into `box`, centred; a framed note in place of a null image.
    static void draw(QPainter& painter, const QImage& image, const QRectF& box);
};

} // namespace koravel
