// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"

#include "core/Error.h"
#include "core/picture/PictureFileReader.h"
#include "core/picture/PictureSniffer.h"
#include "tests/support/core/ErrorOf.h"
#include "tests/support/core/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::errorOf;
using test::PictureFixtures;
using test::PictureSamples;
using test::TempFolder;

// A file read through a device that counts the bytes the reader asks for: unbuffered, so that
// QIODevice reads nothing ahead.
class CountingFile : public QIODevice {
public:
    // Two devices are opened: the file supplies the bytes, and this object needs an open mode of
    // its own before QIODevice lets anyone read from it. ADD_FAILURE is used because the ASSERT
    // macros return from the function and cannot be used in a constructor.
    explicit CountingFile(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly) || !open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            ADD_FAILURE() << "cannot open " << qPrintable(path);
    }
    qint64 bytesRead() const { return bytesRead_; }
    // Gives the length without reading a byte, which is what lets a test expect a refusal with
    // bytesRead() still at 0.
    qint64 size() const override { return file_.size(); }
    // Both positions must move together: file_ decides which bytes come next, while QIODevice
    // keeps the position it reports itself.
    bool seek(qint64 position) override { return file_.seek(position) && QIODevice::seek(position); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 read = file_.read(data, maxSize);
        // A failed read returns -1, which must not lower the count.
        bytesRead_ += std::max<qint64>(read, 0);
        return read;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile file_;
    qint64 bytesRead_ = 0;
};

// A stream of unknown length that starts like a JPEG and never ends.
class EndlessStream : public QIODevice {
public:
    EndlessStream() { open(QIODevice::ReadOnly); }
    // A sequential device has no size to ask for beforehand, so the limit can only be noticed
    // while reading.
    bool isSequential() const override { return true; }
    qint64 bytesRead() const { return bytesRead_; }

protected:
    // Fills every request completely, so the stream never reports an end. The four signature bytes
    // are placed by their position in the stream, not in the buffer: if the first call asks for 3
    // bytes, the fourth goes to data[0] of the second call.
    qint64 readData(char* data, qint64 maxSize) override {
        std::fill_n(data, maxSize, '\0');
        const char start[] = "\xFF\xD8\xFF\xE0";
        for (qint64 at = bytesRead_; at < 4 && at - bytesRead_ < maxSize; ++at)
            data[at - bytesRead_] = start[at];
        bytesRead_ += maxSize;
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 bytesRead_ = 0;
};

// A file of `size` bytes that takes no room on disk: `head`, then a hole.
void writeSparse(const QString& path, const QByteArray& head, qint64 size) {
    QFile file(path);
    // ASSERT_TRUE leaves this helper but not the test that called it; the failure is recorded and
    // the test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(head);
    ASSERT_TRUE(file.resize(size));
}

TEST(PictureFileReader, ReadsEachFormatWithItsType) {
    TempFolder folder;
    const QImage image = PictureFixtures::quadrants({32, 24});
    const struct {
        const char* name;
        QByteArray data;
        PictureType type;
    } cases[] = {
        {"photo.JPG", PictureFixtures::jpeg(image), PictureType::Jpeg},
        {"scan.png", PictureSamples::written(image, "png"), PictureType::Png},
        {"mark.heic", PictureSamples::heic(image), PictureType::Heif},
        // The content decides, not the name.
        {"misnamed.jpg", PictureSamples::written(image, "webp"), PictureType::WebP},
        {"tiny.gif", PictureSamples::gif({image.copy(0, 0, 2, 2)}), PictureType::Gif},
    };
    // The data is compared whole, so the bytes read to recognise the type must be part of the
    // result and not be lost from its start.
    for (const auto& c : cases) {
        folder.write(QString::fromLatin1(c.name), c.data);
        const EncodedPicture picture = PictureFileReader::read(folder.file(QString::fromLatin1(c.name)));
        EXPECT_EQ(picture.type, c.type) << c.name;
        EXPECT_EQ(picture.data, c.data) << c.name;
    }
}

TEST(PictureFileReader, RefusesAFileOverTheLimitBeforeReadingIt) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("huge.jpg"));
    // The file starts with a real JPEG, so its size is the one thing it can be refused for.
    writeSparse(path, PictureFixtures::jpeg(PictureFixtures::quadrants({32, 24})), qint64(300) * 1024 * 1024);

    CountingFile device(path);
    EXPECT_EQ(errorOf([&] { PictureFileReader::read(device, QStringLiteral("huge.jpg")); }),
              QStringLiteral("图片文件“huge.jpg”太大（300 MB），只能载入不超过 200 MB 的图片"));
    // Zero bytes read shows that the size is checked before the content is looked at.
    EXPECT_EQ(device.bytesRead(), 0);

    // Reading by path names the file with its full path in native separators, whereas the device
    // overload uses the name it is given.
    EXPECT_EQ(errorOf([&] { PictureFileReader::read(path); }),
              QStringLiteral("图片文件“%1”太大（300 MB），只能载入不超过 200 MB 的图片")
                  .arg(QDir::toNativeSeparators(path)));

    // One byte over is over.
    writeSparse(path, PictureFixtures::jpeg(PictureFixtures::quadrants({32, 24})),
                PictureFileReader::maxBytes + 1);
    CountingFile justOver(path);
    EXPECT_FALSE(errorOf([&] { PictureFileReader::read(justOver, QStringLiteral("huge.jpg")); }).isEmpty());
    EXPECT_EQ(justOver.bytesRead(), 0);
}

TEST(PictureFileReader, RefusesAFileThatIsNoPictureAfterReadingOnlyItsHeader) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("notes.jpg"));
    // Ten megabytes are well within the limit, so the refusal must come from the content, whatever
    // the .jpg name says.
    writeSparse(path, QByteArray("These are my notes, not a photo.\n"), qint64(10) * 1024 * 1024);

    CountingFile device(path);
    EXPECT_EQ(
        errorOf([&] { PictureFileReader::read(device, QStringLiteral("notes.jpg")); }),
        QStringLiteral("“notes.jpg”不是可以载入的图片文件（可以载入 JPEG、BMP、PNG、GIF、TIFF、WebP、HEIC、"
                       "ICO、WMF 和 EMF 图片）"));
    // The type cannot be judged without reading something, and headerBytes is the most that may be
    // read for it. The count is exact because CountingFile is unbuffered.
    EXPECT_GT(device.bytesRead(), 0);
    EXPECT_LE(device.bytesRead(), PictureSniffer::headerBytes);

    // An empty file must give an error, not a picture without data.
    folder.write(QStringLiteral("empty.png"), QByteArray());
    EXPECT_FALSE(
        errorOf([&] { PictureFileReader::read(folder.file(QStringLiteral("empty.png"))); }).isEmpty());
}

TEST(PictureFileReader, StopsReadingAStreamOfUnknownLengthPastTheLimit) {
    EndlessStream stream;
    // The real length is unknown here, so the message says over 200 MB where a file's message
    // gives its size.
    EXPECT_EQ(errorOf([&] { PictureFileReader::read(stream, QStringLiteral("stream")); }),
              QStringLiteral("图片文件“stream”太大（超过 200 MB），只能载入不超过 200 MB 的图片"));
    // The reader has to receive more than maxBytes before it can tell that the stream is too long;
    // exactly maxBytes would still be allowed. The check below leaves 16 MB for reading ahead.
    EXPECT_GT(stream.bytesRead(), PictureFileReader::maxBytes);
    // QIODevice reads ahead in chunks of its own; no more than one of those past the limit.
    EXPECT_LT(stream.bytesRead(), PictureFileReader::maxBytes + (qint64(16) << 20));
}

TEST(PictureFileReader, MissingFileIsAnError) {
    TempFolder folder;
    const QString message =
        errorOf([&] { PictureFileReader::read(folder.file(QStringLiteral("gone.jpg"))); });
    // The fixed beginning is compared up to the opening quote; what follows depends on the
    // temporary folder.
    EXPECT_TRUE(message.startsWith(QStringLiteral("无法打开图片文件“"))) << qPrintable(message);
}

} // namespace
} // namespace koravel
