// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace koravel {

// One record of a CSV file and the line it starts on (the first line is 1).
struct CsvRecord {
    QStringList cells;
    int line = 0;
};

// CSV as RFC 4180 has it: commas between cells, CR LF after every record, a cell with a comma, a
// quote or a line break in quotes with its quotes doubled.
class CsvText {
public:
    static QString record(const QStringList& cells);

    // Splits text into records. Any of CR LF, LF and CR ends a record or, inside quotes, is part
    // of the cell and counts as a line; a quote inside an unquoted cell is taken as it stands, and
    // text after a closing quote is appended to the cell. An empty line is no record.
    struct Parsed {
        std::vector<CsvRecord> records;
        // The line of a quoted cell that the text ends in before its closing quote; 0 when none.
        int unclosedQuoteLine = 0;
    };
    static Parsed parse(const QString& text);
};

} // namespace koravel
