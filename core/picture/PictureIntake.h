// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/PictureType.h"

#include <QByteArray>
#include <QString>

namespace koravel {

// A picture file made ready for storing: everything that costs time is done, so that storing
// it is one insert. Made on any thread.
struct PreparedPicture {
    QString fileName;          // the file's name without its folder, as the strip lists it
    EncodedPicture picture;    // the bytes to store, with their format
    QByteArray preview;        // a JPEG preview for a large picture (PicturePreview); else empty
    int orientation = 1;       // the Exif orientation of the stored bytes
    QByteArray scanIndex = {}; // a baseline JPEG's JpegScanIndex; else empty
};

// Reads a picture file chosen by the user and checks it whole before anything is stored. The
// format comes from the file's first bytes, never from its name; a file over the size limit is
// refused before it is read (PictureFileReader). A picture is stored as its own bytes, except a
// bitmap, which is stored as a complete BMP file written from the decoded image so that every
// stored bitmap has the same plain layout. Throws Error naming the file.
class PictureIntake {
public:
    static PreparedPicture prepare(const QString& path);
    // The same for bytes already read, under `fileName`; errors do not name a file.
    static PreparedPicture prepare(const QString& fileName, EncodedPicture picture);
};

} // namespace koravel
