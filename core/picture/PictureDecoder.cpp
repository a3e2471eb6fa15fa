// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureDecoder.h"

#include "core/Error.h"
#include "core/picture/ExifOrientation.h"
#include "core/picture/GifStructure.h"
#include "core/picture/HeifDecoder.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/PictureFormat.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdlib>

namespace koravel {
namespace {

// Sends each encoded picture to a decoder by its type: JPEG and HEIF go to their own classes, the
// types isShown() rejects end without an image, and the rest pass checkComplete() and then a
// QtPictureReader built for that one call. decodeUpright() combines orientation() and decode(),
// while verify() uses decoding or the structure checks only for the Error they may throw. Nothing
// is kept between calls, so each one starts again from the bytes.
bool isShown(PictureType type) {
    return type != PictureType::Icon && type != PictureType::Metafile &&
           type != PictureType::EnhancedMetafile;
}

// A null result makes the QtPictureReader constructor throw, because no supported format matches
// it. A new type that Qt is to decode therefore needs a case here.
const char* qtFormatOf(PictureType type) {
    switch (type) {
    case PictureType::Bitmap:
        return "bmp";
    case PictureType::Png:
        return "png";
    case PictureType::Gif:
        return "gif";
    case PictureType::Tiff:
        return "tiff";
    case PictureType::WebP:
        return "webp";
    default:
        return nullptr;
    }
}

// A reader over the picture's bytes in one of the formats Qt's plugins decode. Qt's own limit
// on the decoded image's size (256 MB) keeps a damaged header from exhausting memory.
class QtPictureReader {
public:
    explicit QtPictureReader(const EncodedPicture& picture) : type_(picture.type) {
        buffer_.setData(picture.data);
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
        reader_.setFormat(qtFormatOf(picture.type));
        reader_.setAutoTransform(false); // orientation is applied by the caller, once
        // Qt finds its image plugins at run time, so a format can be absent on one machine; asking
        // first gives a message that names the format.
        if (!QImageReader::supportedImageFormats().contains(qtFormatOf(picture.type)))
            throw Error(QStringLiteral("无法解码 %1 图片：缺少 %1 图片的解码插件").arg(displayNameOf(type_)));
    }

    QSize size() {
        const QSize read = reader_.size();
        // Qt's BMP reader gives a top-down bitmap (rows stored from the top) its negative height.
        const QSize size(std::abs(read.width()), std::abs(read.height()));
        if (size.isEmpty())
            throw failure();
        return size;
    }

    int orientation() { return ExifOrientation::fromTransformations(reader_.transformation()); }

    QImage read(QSize scaledSize) {
        // The scaled size has to be set before read(), which applies it while decoding. An invalid
        // size leaves the image at its own size.
        if (scaledSize.isValid())
            reader_.setScaledSize(scaledSize);
        const QImage image = reader_.read();
        if (image.isNull())
            throw failure();
        return image;
    }

private:
    Error failure() const {
        return Error(
            QStringLiteral("%1 图片数据有误或不完整（%2）").arg(displayNameOf(type_), reader_.errorString()));
    }

    PictureType type_;
    // Declared before reader_, which keeps a pointer to it, so that the reader is destroyed first.
    QBuffer buffer_;
    QImageReader reader_;
};

// The checks that catch what Qt's readers let through: rows missing from the end of a BMP, a
// GIF whose first frame is cut short.
void checkComplete(const EncodedPicture& picture) {
    if (picture.type == PictureType::Bitmap)
        PictureFormat::checkBitmap(picture.data);
    else if (picture.type == PictureType::Gif)
        GifStructure::checkFirstFrame(picture.data);
}

// The picture fitted into the target when it is larger, else its own size.
QSize fittedSize(QSize size, QSize target) {
    if (target.isEmpty() || (size.width() <= target.width() && size.height() <= target.height()))
        return size;
    // A 4000x3000 picture in an 800x800 target becomes 800x600. Integer division can bring a side
    // to 0, as for 10000x1 in 100x100, and expandedTo() lifts that to 100x1.
    return size.scaled(target, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

QSize PictureDecoder::readSize(const EncodedPicture& picture) {
    switch (picture.type) {
    case PictureType::Jpeg:
        return JpegDecoder::readSize(picture.data);
    case PictureType::Heif:
        return HeifDecoder::readSize(picture.data);
    default:
        // The invalid size for icons and metafiles is what PicturePreview::make() relies on to
        // skip them.
        if (!isShown(picture.type))
            return QSize();
        checkComplete(picture);
        return QtPictureReader(picture).size();
    }
}

int PictureDecoder::orientation(const EncodedPicture& picture) {
    if (picture.type == PictureType::Jpeg)
        return ExifOrientation::ofJpeg(picture.data);
    if (picture.type == PictureType::Heif || !isShown(picture.type))
        return 1;
    return QtPictureReader(picture).orientation();
}

QImage PictureDecoder::decode(const EncodedPicture& picture, QSize target) {
    switch (picture.type) {
    case PictureType::Jpeg:
        return JpegDecoder::decode(picture.data, target);
    case PictureType::Heif: {
        const QImage image = HeifDecoder::decode(picture.data, target);
        // Fitted from the decoded image's size, not the picture's, since the decoder may return a
        // stored thumbnail that is still larger than the target.
        const QSize fitted = fittedSize(image.size(), target);
        // The fitted size already has the right proportions; keeping the ratio again could round a
        // thin side down to 0.
        return fitted == image.size() ? image
                                      : image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    default: {
        if (!isShown(picture.type))
            return QImage();
        checkComplete(picture);
        QtPictureReader reader(picture);
        const QSize fitted = fittedSize(reader.size(), target);
        return reader.read(fitted);
    }
    }
}

QImage PictureDecoder::decodeUpright(const EncodedPicture& picture, QSize target) {
    const int orientation = PictureDecoder::orientation(picture);
    // A quarter turn swaps width and height, and swapping twice changes nothing, so the same
    // function takes an upright target back to the stored orientation: 600x800 becomes 800x600 for
    // a photo stored on its side.
    const QSize storedTarget = ExifOrientation::uprightSize(orientation, target);
    return ExifOrientation::upright(decode(picture, storedTarget), orientation);
}

void PictureDecoder::verify(const EncodedPicture& picture) {
    switch (picture.type) {
    case PictureType::Jpeg:
        JpegDecoder::verify(picture.data);
        return;
    case PictureType::Heif:
        HeifDecoder::decode(picture.data);
        return;
    case PictureType::Icon:
        PictureFormat::checkIcon(picture.data);
        return;
    case PictureType::Metafile:
        PictureFormat::checkMetafile(picture.data);
        return;
    case PictureType::EnhancedMetafile:
        PictureFormat::checkEnhancedMetafile(picture.data);
        return;
    default:
        // The empty default target forces a full-size decode, and the image is dropped.
        decode(picture);
    }
}

} // namespace koravel
