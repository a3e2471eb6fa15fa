// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/records/EntryColumn.h"

class QTableWidget;

namespace koravel {

// The width a column of the editor's entry lists needs to be read and edited: its caption and
// its cells' texts, up to a limit that a long note does not pass, and room for its editor: a
// choice's or a link's longest entry beside the box's arrow, a date beside the calendar's button,
// a few characters for a text or an amount.
int entryColumnWidth(const QTableWidget* table, int column, const EntryColumn& kind, const EntryLinks& links);

} // namespace koravel
