// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Internal to the JPEG decoders: included only by JpegDecoder.cpp, JpegRegionDecoder.cpp and
// JpegDecompression.cpp, the files that may see libjpeg's headers.

#include "core/picture/JpegErrorManager.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace koravel::jpeg {

// One libjpeg decompression of a picture held in memory, which must outlive it. Every failure is
// an Error with a message for the user. Past the end of the data the source supplies
// end-of-image markers, so that a file whose final marker is missing, as some writers leave it,
// decodes without complaint, while a scan cut short hits the marker: dataEndedEarly() then says
// that rows are missing.
class Decompression {
public:
    // Reads the header. Limits keep a damaged one (a JPEG claims up to 65500 x 65500 pixels) from
    // exhausting memory: libjpeg's own buffers, which for a progressive picture hold all its
    // coefficients, and the decoded image, which Qt's image readers limit alike.
    explicit Decompression(const QByteArray& data);
    ~Decompression();
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    static constexpr qint64 maxImageBytes = qint64(256) * 1024 * 1024;

    QSize size() const;

    // Starts decompressing at M/8 into four bytes a pixel, laid out as QImage::Format_RGB32
    // expects; a CMYK picture is decoded as CMYK and turned into RGB by finish().
    void start(int eighths);
    // The size of the picture at the scale started.
    QSize outputSize() const;

    // Runs one step of libjpeg work on the decompression (see jpeg::runStep): plain data only.
    void run(void (*step)(j_decompress_ptr info, void* context), void* context);

    // Throws when the data ended before the rows decoded so far, then turns CMYK into RGB.
    void finish(QImage& image);

    // Whether libjpeg warned of damage it recovered from in the rows decoded so far.
    bool hadWarnings() const;

    // Reads the rest of the data up to its end-of-image marker and throws for any warning libjpeg
    // gave on the way: damage it recovered from.
    void refuseDamage();

private:
    struct Handle;
    // A member, so that it is destroyed also when the constructor throws.
    std::unique_ptr<Handle> handle_;
};

} // namespace koravel::jpeg
