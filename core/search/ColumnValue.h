// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/DatabaseValue.h"

struct sqlite3_stmt;

namespace koravel {

// A column of the current row as the program's data layer holds it, so that numbers read here
// are read as the item windows read them (valueAsInt, valueAsDouble, valueAsText).
DatabaseValue columnValue(sqlite3_stmt* row, int column);

} // namespace koravel
