// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace koravel::bench {

// The baseline of the picture cases: libjpeg-turbo decoding the whole picture at full size into
// 32-bit pixels, as a viewer without scaled decoding would. Returns the pixel bytes written.
long long decodeFullSize(const QByteArray& jpeg);

} // namespace koravel::bench
