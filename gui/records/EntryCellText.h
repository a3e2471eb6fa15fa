// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/records/EntryColumn.h"

namespace koravel {

// What a cell shows for its value: amounts plain, dates as YYYY-MM-DD ("（无日期）" for none), links
// by their file names.
QString entryCellText(const EntryColumn& column, const QVariant& value, const EntryLinks& links);

// The value of an empty cell of the column.
QVariant emptyEntryCell(const EntryColumn& column);

} // namespace koravel
