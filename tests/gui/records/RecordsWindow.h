// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace koravel::test {

// Shows the tab of the item's records that holds `page`, as a user does before working on it.
void showRecordsPage(QWidget* window, QWidget* page);

// Edits one cell of an entry list as a user does: opens its editor, enters `text` (typed into a
// line, chosen from a list by its text, a date as YYYY-MM-DD) and presses Enter.
void enterCell(QWidget* window, QTableWidget* table, int row, int column, const QString& text);

// The parts the editor's list of measurements offers for a new entry, the empty choice left out:
// adds an entry in `editor` and reads the list of its first cell.
QStringList offeredParts(QWidget* editor);

// The text a cell shows.
QString cellText(const QTableWidget* table, int row, int column);

} // namespace koravel::test
