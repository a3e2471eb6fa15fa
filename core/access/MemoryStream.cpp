// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/access/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace koravel {

// Reads and seeks by clamping instead of failing, which keeps the position between 0 and the size:
// with 10 bytes and position 8, asking for 5 delivers 2.
qsizetype MemoryStream::read(void* buffer, qsizetype count) {
    const qsizetype delivered = std::clamp(count, qsizetype(0), remaining());
    if (delivered > 0)
        std::memcpy(buffer, bytes_.constData() + position_, static_cast<size_t>(delivered));
    position_ += delivered;
    return delivered;
}

void MemoryStream::setPosition(qsizetype position) {
    position_ = std::clamp(position, qsizetype(0), size());
}

} // namespace koravel
