// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/PictureTurn.h"
#include "core/picture/PictureType.h"

#include <QtGlobal>

#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace koravel {

class ReadConnection;

// A picture as a table's small picture is made from: its stored preview when it has one, which
// is a small JPEG, else the picture itself; with the turn it is shown with (the one recorded for
// the picture; else the picture's own orientation, or none for a preview, which has no Exif).
struct PictureSource {
    int pictureId = 0;
    EncodedPicture picture;
    PictureTurn turn;
};

// The first pictures of many items for a table's small pictures: the first added of a kind the
// windows show. A batch of IDs to one statement, never a statement per item.
class FirstPictures {
public:
    static constexpr int kBatchSize = 64;

    // (item ID, picture ID) for those of `items` that have such a picture, in no particular
    // order. Reads no picture data, so that pictures already made small need not be read again.
    static std::optional<std::vector<std::pair<int, int>>>
    of(ReadConnection& connection, const std::vector<int>& items, std::stop_token stop = {});

    // The sources of those pictures of `pictures` that are there.
    static std::optional<std::vector<PictureSource>>
    read(ReadConnection& connection, const std::vector<int>& pictures, std::stop_token stop = {});
    // All of these are usable from a worker thread with its own connection, give nullopt when
    // `stop` is requested before they are done and throw Error when the database cannot be read.
};

} // namespace koravel
