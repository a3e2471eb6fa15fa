// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/PdfPicture.h"

#include "core/Error.h"
#include "core/exchange/PrintFont.h"
#include "core/picture/PictureDecoder.h"

namespace koravel {

// Turns a stored picture into an image of about the size it will be printed at, then fits that
// image into its box. decode() reports a missing type or a decoding Error as a null image, and
// draw() shows that as a framed note, so one bad picture does not stop the export.
QImage PdfPicture::decode(const ExportPicture& picture, QSizeF size) {
    if (!picture.type)
        return {};
    try {
        const EncodedPicture encoded{*picture.type, picture.data};
        // Decoding happens before the turn, so the wanted size is first converted to the picture's
        // stored orientation.
        if (picture.turn)
            return picture.turn->apply(
                PictureDecoder::decode(encoded, picture.turn->storedSize(size.toSize())));
        return PictureDecoder::decodeUpright(encoded, size.toSize());
    } catch (const Error&) {
        return {};
    }
}

void PdfPicture::draw(QPainter& painter, const QImage& image, const QRectF& box) {
    if (image.isNull()) {
        painter.save();
        painter.setPen(QColor(160, 160, 160));
        painter.drawRect(box);
        painter.setFont(PrintFont::font(7));
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("无法显示的图片"));
        painter.restore();
        return;
    }
    QSizeF fitted = image.size();
    // Small images are enlarged too. 400 by 300 pixels in a 200 by 170 box become 200 by 150, with
    // 10 left free above and below.
    fitted.scale(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter.drawImage(target, image);
}

} // namespace koravel
