// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/access/CipherContext.h"

namespace koravel {

// The published initial tables of the Blowfish key schedule: the fractional hexadecimal digits
// of pi, 32 bits at a time. The definition is generated at build time from
// data/pi-fraction-words.txt.
const TCipherContext& initialCipherTables();

} // namespace koravel
