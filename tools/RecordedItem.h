// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

namespace koravel {

class CollectionStore;

// Records an antique fully, as a collector would over the years: two marks (the reign mark
// linked to the item's picture `markPictureId`, shown as its close-up), four measurements, two
// provenance entries, three valuations, two condition checks, a place in a small tree of places
// with the move there, and a certificate.
void recordFully(CollectionStore& store, int itemId, qint64 markPictureId);

} // namespace koravel
