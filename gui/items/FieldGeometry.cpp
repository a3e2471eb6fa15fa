// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/FieldGeometry.h"

namespace koravel {

// Maps a field's column to pixels. Both starts at the left-hand offset and ends level with the
// right-hand column: 80 + 313 = 315 + 78 = 393.
int FieldGeometry::left(const FieldPlace& place) {
    return place.column == FieldPlace::Column::Right ? 315 : 80;
}

int FieldGeometry::width(const FieldPlace& place) {
    switch (place.column) {
    case FieldPlace::Column::Left:
        return 161;
    case FieldPlace::Column::Right:
        return 78;
    case FieldPlace::Column::Both:
        break;
    }
    return 313;
}

} // namespace koravel
