// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/JpegDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace koravel {

enum class PictureKind { Jpeg, Bitmap, Icon, Metafile, EnhancedMetafile };

// A picture of an item: its kind and the bytes the database keeps for it. Every Picture holds
// data that passed the checks of its kind; every failure to load is an Error with a message for
// the user, and then no Picture exists.
//
// Stored forms: a JPEG is the chosen file byte for byte; a bitmap is a complete BMP file written
// from the loaded image (file header, info header, colour table, rows), the same image though
// not always the same bytes as the chosen file; icons and metafiles are their files' own bytes.
class Picture {
public:
    // Loads a picture file. The kind comes from the extension, in any letter case: jpg and jpeg,
    // bmp, ico, wmf, emf; any other extension, or data that is not a picture of that kind, is an
    // Error naming the file. A JPEG is decoded in full once to make sure it can be shown.
    static Picture loadFromFile(const QString& path);

    // Reads picture data back from the database as the given kind, without the stored header
    // where one is present (PictureFormat::withoutStoredHeader). Data that is not a picture of
    // that kind is an Error. A JPEG's header is checked here; its compressed data when image()
    // decodes it.
    static Picture fromStoredData(const QByteArray& data, PictureKind kind);

    // The kind for a file name's extension; nullopt for one the loader does not accept.
    static std::optional<PictureKind> kindForFileName(const QString& fileName);

    // The kind tag stored beside the data ("jpg", "bmp"); a null string for the other kinds, which
    // are never read back as pictures. kindForTypeTag() is its inverse, for the exact tags only.
    static QString typeTag(PictureKind kind);
    static std::optional<PictureKind> kindForTypeTag(const QString& tag);
    // The complete BMP file the program stores for a bitmap: file header, BITMAPINFOHEADER, a
    // colour table for 1- and 8-bit images, rows bottom-up; deeper images become 24-bit.
    static QByteArray bitmapFileOf(const QImage& image);

    PictureKind kind() const { return kind_; }
    QString typeTag() const { return typeTag(kind_); }
    const QByteArray& storedData() const { return data_; }

    // The picture's own size in pixels; invalid for metafiles and for icons Qt cannot read.
    QSize size() const { return size_; }

    // The image for display. A JPEG is decoded at the smallest scale that still covers `target`
    // (JpegDecoder::scaleFor), at full size for an empty target, taking damage as `damage` says;
    // other kinds ignore both. Metafiles give a null image: they are kept, not drawn. Throws
    // Error when the data does not decode.
    QImage image(QSize target = {}, JpegDecoder::Damage damage = JpegDecoder::Damage::Recovered) const;

    // The size image(target) has, without decoding.
    QSize imageSizeFor(QSize target) const;

private:
    Picture(PictureKind kind, QByteArray data, QSize size);

    static Picture fromData(const QByteArray& data, PictureKind kind, bool fromFile);

    PictureKind kind_;
    QByteArray data_;
    QSize size_;
};

} // namespace koravel
