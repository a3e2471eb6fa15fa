#include "core/picture/PictureFileReader.h"

#include "core/picture/PictureSniffer.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>

namespace koravel {
namespace {

Error tooLarge(const QString& shownName, qint64 bytes) {
    const QString size = bytes >= 0 ? QStringLiteral("%1 MB").arg((bytes + (1 << 20) - 1) >> 20)
                                    : QStringLiteral("超过 %1 MB").arg(PictureFileReader::maxBytes >> 20);
    return Error(QStringLiteral("图片文件“%1”太大（%2），只能载入不超过 %3 MB 的图片")
                     .arg(shownName, size)
                     .arg(PictureFileReader::maxBytes >> 20));
}

Error notAPicture(const QString& shownName) {
    return Error(QStringLiteral("“%1”不是可以载入的图片文件（可以载入 JPEG、BMP、PNG、GIF、TIFF、WebP、HEIC、"
                                "ICO、WMF 和 EMF 图片）")
                     .arg(shownName));
}

Error readFailure(const QString& shownName, const QIODevice& device) {
    return Error(QStringLiteral("无法读取图片文件“%1”：%2").arg(shownName, device.errorString()));
}

// Reads until `data` holds `wanted` bytes or the device has no more; a failed read is an Error.
void readUpTo(QIODevice& device, QByteArray& data, qint64 wanted, const QString& shownName) {
    while (data.size() < wanted) {
        const QByteArray chunk = device.read(std::min<qint64>(wanted - data.size(), qint64(4) << 20));
        if (chunk.isEmpty()) {
            if (!device.atEnd() && !device.waitForReadyRead(-1))
                throw readFailure(shownName, device);
            if (device.atEnd())
                return;
        }
        data.append(chunk);
    }
}

} // namespace

EncodedPicture PictureFileReader::read(const QString& path) {
    const QString shownName = QDir::toNativeSeparators(path);
    QFile file(path);
    // Unbuffered: the reads below are large, and the header is all that is read before the checks.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("无法打开图片文件“%1”：%2").arg(shownName, file.errorString()));
    return read(file, shownName);
}

EncodedPicture PictureFileReader::read(QIODevice& device, const QString& shownName) {
    if (!device.isSequential() && device.size() > maxBytes)
        throw tooLarge(shownName, device.size());

    QByteArray data;
    readUpTo(device, data, PictureSniffer::headerBytes, shownName);
    const std::optional<PictureType> type = PictureSniffer::sniff(data);
    if (!type)
        throw notAPicture(shownName);

    // One byte past the limit tells a device that grew, or a sequential one, from one that fits.
    qint64 wanted = maxBytes + 1;
    if (!device.isSequential()) {
        wanted = std::min(device.size(), maxBytes) + 1;
        data.reserve(wanted);
    }
    readUpTo(device, data, wanted, shownName);
    if (data.size() > maxBytes)
        throw tooLarge(shownName, device.isSequential() ? -1 : device.size());
    data.squeeze();
    return EncodedPicture{*type, data};
}

} // namespace koravel
