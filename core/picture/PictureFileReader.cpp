// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureFileReader.h"

#include "core/Error.h"
#include "core/picture/PictureSniffer.h"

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
    constexpr qint64 chunk = qint64(4) << 20;
    while (data.size() < wanted) {
        const qsizetype start = data.size();
        data.resize(start + std::min(wanted - start, chunk));
        const qint64 read = device.read(data.data() + start, data.size() - start);
        data.resize(start + std::max<qint64>(read, 0));
        if (read < 0)
            throw readFailure(shownName, device);
        // Nothing came: the end of a file, or of a stream once it has no more to wait for.
        if (read == 0 && !device.waitForReadyRead(-1))
            return;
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

    // Read to the end, whatever the size said: a file may grow while it is read. One byte past
    // the limit tells such a file, or a stream, from one that fits.
    if (!device.isSequential())
        data.reserve(std::min(device.size(), maxBytes) + 1);
    readUpTo(device, data, maxBytes + 1, shownName);
    if (data.size() > maxBytes)
        throw tooLarge(shownName, device.isSequential() ? -1 : device.size());
    data.squeeze();
    return EncodedPicture{*type, data};
}

} // namespace koravel
