// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pictures/PictureTurnNotice.h"

namespace koravel {

// Creates the application's single notice on first use and returns it.
PictureTurnNotice& PictureTurnNotice::instance() {
    static PictureTurnNotice notice;
    return notice;
}

} // namespace koravel
