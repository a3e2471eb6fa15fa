// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/store/ItemFields.h"

namespace koravel {

// Where both item windows place a field's control in their details panel: the left-hand column
// at 80 pixels, 161 wide; the right-hand one at 315, 78 wide, which an amount such as
// "￥12,800.00" needs in today's fonts; both together, 313 wide. Every control is 21 high but the
// notes.
class FieldGeometry {
public:
    static constexpr int height = 21;

    static int left(const FieldPlace& place);
    static int width(const FieldPlace& place);
};

} // namespace koravel
