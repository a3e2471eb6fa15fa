// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace koravel::bench {

// The baseline of the picture cases: libjpeg-turbo decoding the whole picture at 1/`denominator`
// of its size (1, 2, 4 or 8) into 32-bit pixels; at 1/8 the cheapest decode of the original a
// viewer could do. Returns the pixel bytes written.
long long decodeScaled(const QByteArray& jpeg, int denominator);

} // namespace koravel::bench
