// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/FuzzChecks.h"

#include <cstddef>
#include <cstdint>

// Hands each fuzzer input to the save-and-reload check, which aborts the process when a promise
// breaks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    koravel::fuzz::checkTreeRoundTrip(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
