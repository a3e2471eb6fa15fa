// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/access/PasswordKey.h"

#include <numeric>

namespace koravel::test {

// The key 00 01 02 ... 0F, under which the reference codes of the password encoding are known.
inline PasswordKey countingKey() {
    PasswordKey::Bytes bytes{};
    std::iota(bytes.begin(), bytes.end(), std::uint8_t(0));
    return PasswordKey(bytes);
}

} // namespace koravel::test
