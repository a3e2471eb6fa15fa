// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// Keeps a spreadsheet from taking a text cell of the CSV export for a formula. A text that
// begins with "=", "+", "-", "@", a tab or a carriage return, after whatever apostrophes it
// begins with, is written with one apostrophe more in front; a spreadsheet then shows it as text
// (LibreOffice Calc with the apostrophe) instead of working it out ("=1+2" as 3) or making it a
// live link ("=HYPERLINK(…)"). The import takes that one apostrophe off again, so that it gives
// back the text exactly as typed, apostrophes of its own included. A text whose apostrophes come
// before anything else is left alone both ways. Numbers are no text cells: -5 stays a number.
class CsvFormulaEscape {
public:
    static QString escaped(const QString& text);
    // The text a cell of a CSV file stands for.
    static QString unescaped(const QString& cell);
};

} // namespace koravel
