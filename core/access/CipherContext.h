// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

namespace koravel {

// The working tables of the password cipher: the P-array, then the four S-boxes S0..S3. The same
// layout holds the initial tables before a key is mixed in.
struct TCipherContext {
    std::array<std::uint32_t, 18> P;
    std::array<std::array<std::uint32_t, 256>, 4> S;
};

} // namespace koravel
