// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pictures/ThumbnailSources.h"

#include "core/Error.h"
#include "core/store/CollectionStore.h"

namespace koravel {

// Yields exactly one source per ID, in order, so result positions match pictureIds. The full
// picture is read only when the preview is empty; without a stored type the data stays empty.
QList<TurnedPicture> thumbnailSources(CollectionStore& store, const std::vector<qint64>& pictureIds) {
    QList<TurnedPicture> sources;
    for (const qint64 pictureId : pictureIds) {
        TurnedPicture source{EncodedPicture{PictureType::Jpeg, store.readPreview(pictureId)}, {}};
        try {
            source.turn = store.pictureTurn(pictureId);
            if (source.picture.data.isEmpty()) {
                const CollectionStore::StoredPicture stored = store.readPicture(pictureId);
                if (stored.type)
                    source.picture = EncodedPicture{*stored.type, stored.data};
            }
        } catch (const Error&) {
            // Also drops a preview already read when pictureTurn throws, so nothing is drawn with
            // an unknown turn.
            source.picture.data.clear();
        }
        sources << source;
    }
    return sources;
}

} // namespace koravel
