// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/FirstPictures.h"

#include "core/picture/PictureDecoder.h"
#include "core/search/IdBatches.h"
#include "core/search/ReadConnection.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"
#include "core/store/CollectionSchema.h"

#include <sqlite3.h>

namespace koravel {
namespace {

const QString kDoing = QStringLiteral("无法读取藏品图片");

// What the database holds beside the pictures: previews are used only where the program trusts
// them, a database whose version says that every preview in it is whole; turns from the version
// that records them.
struct Beside {
    bool previews = false;
    bool turns = false;
};

// Both facts come from one row. When the statement cannot be prepared, both stay false and read()
// takes the stored pictures without previews or turns.
Beside besideThePictures(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    const char* sql = "SELECT (SELECT user_version FROM pragma_user_version), "
                      "EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'picpreview')";
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK)
        return {};
    Beside beside;
    if (sqlite3_step(raw) == SQLITE_ROW) {
        const int version = sqlite3_column_int(raw, 0);
        // Previews need the version and the table as well, since read() joins picpreview by name;
        // turns go by the version alone.
        beside.previews = version >= CollectionSchema::previewsMarked && sqlite3_column_int(raw, 1) != 0;
        beside.turns = version >= CollectionSchema::pictureTurns;
    }
    // Reached whether or not a row came, so the statement is released either way.
    sqlite3_finalize(raw);
    return beside;
}

// Copies the bytes, since SQLite's pointer does not outlast the row. A NULL column gives an empty
// array.
QByteArray blob(sqlite3_stmt* row, int column) {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
    return QByteArray(bytes, sqlite3_column_bytes(row, column));
}

} // namespace

std::optional<std::vector<std::pair<int, int>>>
FirstPictures::of(ReadConnection& connection, const std::vector<int>& items, std::stop_token stop) {
    const StopGuard guard(connection.handle(), std::move(stop));
    // Pictures stored but never shown (icons, metafiles) have no tag and are passed over.
    const QString select = QStringLiteral("SELECT collid, min(ID) FROM pic WHERE collid IN (%1) AND exc IS "
                                          "NOT NULL AND exc <> '' GROUP BY collid");
    try {
        std::vector<std::pair<int, int>> firsts;
        // The first picture of an item is the one with the lowest ID. Items without a picture that
        // can be shown get no pair, so the result may be shorter than `items`.
        forEachRowOfIds(guard, items, kBatchSize, select, kDoing, [&](sqlite3_stmt* row) {
            firsts.emplace_back(static_cast<int>(sqlite3_column_int64(row, 0)),
                                static_cast<int>(sqlite3_column_int64(row, 1)));
        });
        return firsts;
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

std::optional<std::vector<PictureSource>>
FirstPictures::read(ReadConnection& connection, const std::vector<int>& pictures, std::stop_token stop) {
    const StopGuard guard(connection.handle(), std::move(stop));
    const Beside beside = besideThePictures(guard.db());
    // The columns keep their places in every form of the statement, with NULL for what the
    // database lacks, so the row code below needs no cases: 0 ID, 1 tag, 2 preview, 3 picture, 4
    // orientation, 5 quarters. The full picture is fetched only where there is no preview, which
    // spares reading large blobs. The left joins keep pictures that have no preview or turn.
    const QString select =
        QStringLiteral("SELECT p.ID, p.exc, ") +
        (beside.previews ? QStringLiteral("v.preview, CASE WHEN v.preview IS NULL THEN p.pic END, ")
                         : QStringLiteral("NULL, p.pic, ")) +
        (beside.turns ? QStringLiteral("t.orientation, t.quarters ") : QStringLiteral("NULL, NULL ")) +
        QStringLiteral("FROM pic p ") +
        (beside.previews ? QStringLiteral("LEFT JOIN picpreview v ON v.picid = p.ID ") : QString()) +
        (beside.turns ? QStringLiteral("LEFT JOIN picturn t ON t.picid = p.ID ") : QString()) +
        QStringLiteral("WHERE p.ID IN (%1)");
    try {
        std::vector<PictureSource> sources;
        // The statement sets no order, so each source carries its picture's ID for the caller to
        // match.
        forEachRowOfIds(guard, pictures, kBatchSize, select, kDoing, [&](sqlite3_stmt* row) {
            const auto id = static_cast<int>(sqlite3_column_int64(row, 0));
            // A turn counts as recorded when its orientation is not NULL; otherwise the pair 1 and
            // 0 is used.
            const bool recorded = sqlite3_column_type(row, 4) != SQLITE_NULL;
            const PictureTurn turn{recorded ? sqlite3_column_int(row, 4) : 1,
                                   recorded ? sqlite3_column_int(row, 5) : 0};
            if (sqlite3_column_type(row, 2) != SQLITE_NULL) {
                // A preview is taken as JPEG whatever the tag of its picture says. The return ends
                // this row only.
                sources.push_back({id, {PictureType::Jpeg, blob(row, 2)}, turn});
                return;
            }
            // A picture whose tag names no known type is left out of the result.
            if (const std::optional<PictureType> type = pictureTypeForTag(sqlrows::text(row, 1))) {
                const EncodedPicture picture{*type, blob(row, 3)};
                // A recorded turn goes before the orientation the picture itself carries, which is
                // read only when there is none.
                sources.push_back(
                    {id, picture, recorded ? turn : PictureTurn{PictureDecoder::orientation(picture), 0}});
            }
        });
        return sources;
    } catch (const Stopped&) {
        // A stop discards the sources read so far.
        return std::nullopt;
    }
}

} // namespace koravel
