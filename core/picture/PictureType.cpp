// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureType.h"

namespace koravel {
namespace {

// One table serves lookups in both directions: from a type to its tag or display name, and from a
// stored tag back to its type. Both walk the rows in order, so a new format needs a row here, with
// a tag of its own if it is to be read back.
struct TypeNames {
    PictureType type;
    const char* tag; // null for the formats that are never read back as pictures
    const char* displayName;
};

constexpr TypeNames typeNames[] = {
    {PictureType::Jpeg, "jpg", "JPEG"},      {PictureType::Bitmap, "bmp", "BMP"},
    {PictureType::Png, "png", "PNG"},        {PictureType::Gif, "gif", "GIF"},
    {PictureType::Tiff, "tif", "TIFF"},      {PictureType::WebP, "webp", "WebP"},
    {PictureType::Heif, "heic", "HEIC"},     {PictureType::Icon, nullptr, "ICO"},
    {PictureType::Metafile, nullptr, "WMF"}, {PictureType::EnhancedMetafile, nullptr, "EMF"},
};

const TypeNames& namesOf(PictureType type) {
    for (const TypeNames& names : typeNames) {
        if (names.type == type)
            return names;
    }
    return typeNames[0]; // unreachable: every enumerator has its row
}

} // namespace

QString typeTagOf(PictureType type) {
    const char* tag = namesOf(type).tag;
    return tag ? QString::fromLatin1(tag) : QString();
}

std::optional<PictureType> pictureTypeForTag(const QString& tag) {
    for (const TypeNames& names : typeNames) {
        // QLatin1String of a null pointer is an empty string, so without the null check an empty
        // tag would match the Icon row.
        if (names.tag && tag == QLatin1String(names.tag))
            return names.type;
    }
    return std::nullopt;
}

QString displayNameOf(PictureType type) {
    return QString::fromLatin1(namesOf(type).displayName);
}

} // namespace koravel
