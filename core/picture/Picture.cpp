// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/Picture.h"

#include "core/Error.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/PictureFormat.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace koravel {
namespace {

// Turns image files and stored bytes into Pictures and decodes them when an image is asked for.
// loadFromFile() and fromStoredData() both end in fromData(), which checks the bytes for their
// kind and works out the size before a Picture is made; the flag it takes makes it stricter with
// files than with stored data. A Picture keeps the encoded bytes, not the pixels, so image()
// decodes anew at each call. Failures travel as Errors, to which the two loading methods add what
// was being attempted.
QImage decodeBitmap(const QByteArray& data) {
    PictureFormat::checkBitmap(data);
    QImage image = QImage::fromData(data, "BMP");
    if (image.isNull())
        throw Error(QStringLiteral("BMP 位图数据有误，无法解码"));
    return image;
}

// The largest image of an icon file, or a null image when Qt has no icon reader for it.
QImage decodeIcon(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    QImage largest;
    // The first image is read before any jump. An image that cannot be read is null with an area
    // of 0 and so never replaces a larger one; of two images with equal area the earlier stays.
    do {
        const QImage image = reader.read();
        if (qint64(image.width()) * image.height() > qint64(largest.width()) * largest.height())
            largest = image;
    } while (reader.jumpToNextImage());
    return largest;
}

} // namespace

QByteArray Picture::bitmapFileOf(const QImage& image) {
    // Qt's BMP writer lays the file out as said.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(image))
        throw Error(QStringLiteral("无法写出 BMP 位图：%1").arg(writer.errorString()));
    return bytes;
}

// Checks nothing itself: fromData() has examined the bytes by the time it calls this.
Picture::Picture(PictureKind kind, QByteArray data, QSize size)
    : kind_(kind), data_(std::move(data)), size_(size) {}

Picture Picture::loadFromFile(const QString& path) {
    const QString shownName = QDir::toNativeSeparators(path);
    // The extension alone decides the kind; the contents are then checked as that kind, not
    // searched for another.
    const std::optional<PictureKind> kind = kindForFileName(path);
    if (!kind)
        throw Error(
            QStringLiteral("无法载入图片“%1”：只能载入扩展名为 jpg、jpeg、bmp、ico、wmf 或 emf 的图片文件")
                .arg(shownName));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法打开图片文件“%1”：%2").arg(shownName, file.errorString()));
    const QByteArray data = file.readAll();
    // readAll() has no way to report a failure and returns what it got, so without this test a
    // file read halfway would go on as if complete.
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("无法读取图片文件“%1”：%2").arg(shownName, file.errorString()));
    try {
        return fromData(data, *kind, true);
    } catch (const Error& error) {
        throw Error(QStringLiteral("无法载入图片“%1”：%2").arg(shownName, error.message()));
    }
}

Picture Picture::fromStoredData(const QByteArray& data, PictureKind kind) {
    try {
        // With `false`, the JPEG verification and the rewriting of bitmaps are left out: stored
        // bytes are kept as they are once their header is removed.
        return fromData(PictureFormat::withoutStoredHeader(data), kind, false);
    } catch (const Error& error) {
        throw Error(QStringLiteral("无法读取保存的图片：%1").arg(error.message()));
    }
}

// `fromFile` tells new pictures from stored ones. The size passed on is the invalid QSize() where
// none is known, which is -1 x -1 and not 0 x 0.
Picture Picture::fromData(const QByteArray& data, PictureKind kind, bool fromFile) {
    switch (kind) {
    case PictureKind::Jpeg: {
        const QSize size = JpegDecoder::readSize(data);
        if (fromFile)
            JpegDecoder::verify(data);
        return Picture(kind, data, size);
    }
    case PictureKind::Bitmap: {
        const QImage image = decodeBitmap(data);
        // A bitmap from a file is written afresh from its pixels, so what is kept is the layout of
        // Qt's writer whatever variant the file used.
        return Picture(kind, fromFile ? bitmapFileOf(image) : data, image.size());
    }
    case PictureKind::Icon: {
        PictureFormat::checkIcon(data);
        const QImage image = decodeIcon(data);
        // An icon that passed the check is accepted even when Qt cannot decode it; it then has no
        // size, and image() gives a null image.
        return Picture(kind, data, image.isNull() ? QSize() : image.size());
    }
    case PictureKind::Metafile:
        PictureFormat::checkMetafile(data);
        return Picture(kind, data, QSize());
    case PictureKind::EnhancedMetafile:
        PictureFormat::checkEnhancedMetafile(data);
        return Picture(kind, data, QSize());
    }
    // Reached only by a value that is none of the kinds above.
    throw Error(QStringLiteral("未知的图片类型"));
}

std::optional<PictureKind> Picture::kindForFileName(const QString& fileName) {
    // suffix() is what follows the last dot, so "a.b.JPG" gives "jpg"; a name without a dot
    // matches nothing.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return PictureKind::Jpeg;
    if (suffix == QLatin1String("bmp"))
        return PictureKind::Bitmap;
    if (suffix == QLatin1String("ico"))
        return PictureKind::Icon;
    if (suffix == QLatin1String("wmf"))
        return PictureKind::Metafile;
    if (suffix == QLatin1String("emf"))
        return PictureKind::EnhancedMetafile;
    return std::nullopt;
}

// Only JPEG and bitmap have a tag, the same two that kindForTypeTag() turns back into kinds; a new
// tag belongs in both.
QString Picture::typeTag(PictureKind kind) {
    switch (kind) {
    case PictureKind::Jpeg:
        return QStringLiteral("jpg");
    case PictureKind::Bitmap:
        return QStringLiteral("bmp");
    default:
        return QString();
    }
}

// Compares exactly, case included: "JPG" gives nothing here, unlike in kindForFileName().
std::optional<PictureKind> Picture::kindForTypeTag(const QString& tag) {
    if (tag == QLatin1String("jpg"))
        return PictureKind::Jpeg;
    if (tag == QLatin1String("bmp"))
        return PictureKind::Bitmap;
    return std::nullopt;
}

// `target` and `damage` matter to JPEG alone; bitmaps and icons come at their own size. Metafiles
// give a null image, which callers must expect.
QImage Picture::image(QSize target, JpegDecoder::Damage damage) const {
    switch (kind_) {
    case PictureKind::Jpeg:
        return JpegDecoder::decode(data_, target, damage);
    case PictureKind::Bitmap:
        return decodeBitmap(data_);
    case PictureKind::Icon:
        return decodeIcon(data_);
    case PictureKind::Metafile:
    case PictureKind::EnhancedMetafile:
        return QImage();
    }
    return QImage();
}

// Worked out from the stored size without decoding. The result is invalid where the size is
// unknown, as for metafiles.
QSize Picture::imageSizeFor(QSize target) const {
    if (kind_ == PictureKind::Jpeg)
        return JpegDecoder::scaledSize(size_, JpegDecoder::scaleFor(size_, target));
    return size_;
}

} // namespace koravel
