// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace koravel {

// Asks the system to back a large buffer with huge pages before it is first written. The memory
// of a buffer of tens of megabytes then arrives in a few dozen page faults rather than one for
// every 4 KB, and those faults took about half the time of opening a catalogue of a million
// items. Buffers below a few megabytes, and systems that do not take the hint, are left as they are.
void preferHugePages(void* data, std::size_t size);

} // namespace koravel
