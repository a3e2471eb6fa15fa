// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CsvText.h"

namespace koravel {
namespace {

// Writes cells as CSV records and splits CSV text back into records. record() quotes a cell only
// when it holds a character that parse() would otherwise take for structure. parse() goes through
// the text once, with `quoted` and `begun` deciding whether a comma, quote or line break is
// structure or content, and counts lines so that records can be traced to the file.
bool needsQuotes(const QString& cell) {
    for (const QChar c : cell) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

} // namespace

QString CsvText::record(const QStringList& cells) {
    QStringList written;
    for (const QString& cell : cells) {
        if (needsQuotes(cell))
            written << QLatin1Char('"') + QString(cell).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                           QLatin1Char('"');
        else
            written << cell;
    }
    return written.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

CsvText::Parsed CsvText::parse(const QString& text) {
    Parsed parsed;
    CsvRecord record{{}, 1};
    QString cell;
    bool quoted = false;
    // Whether the cell has begun: a character or an opening quote was read since the last comma.
    bool begun = false;
    int line = 1;
    int quoteLine = 0;
    auto endCell = [&] {
        record.cells << cell;
        cell.clear();
        begun = false;
    };
    auto endRecord = [&] {
        // After a comma the record has cells but none has begun, so "a," yields "a" and an empty
        // cell. A line holding just "" has begun and gives one empty cell, while a blank line
        // gives nothing.
        if (!record.cells.isEmpty() || begun)
            endCell();
        if (!record.cells.isEmpty())
            parsed.records.push_back(record);
        record = CsvRecord{{}, line};
    };
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size; ++at) {
        const QChar c = text[at];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            const bool pair = c == QLatin1Char('\r') && at + 1 < size && text[at + 1] == QLatin1Char('\n');
            // Counted before endRecord(), which stamps the next record with this number. Breaks
            // inside quotes count too, so later records keep their true lines.
            ++line;
            if (quoted) {
                cell += pair ? QStringLiteral("\r\n") : QString(c);
            } else {
                endRecord();
            }
            // Steps over the LF of a pair, which would otherwise count as a second line.
            at += pair ? 1 : 0;
            continue;
        }
        if (quoted) {
            if (c != QLatin1Char('"'))
                cell += c;
            else if (at + 1 < size && text[at + 1] == QLatin1Char('"'))
                cell += text[++at];
            else
                quoted = false;
            continue;
        }
        if (c == QLatin1Char(',')) {
            endCell();
        } else if (c == QLatin1Char('"') && !begun) {
            quoted = true;
            // Stays set after the closing quote, so a further quote in the same cell is taken as
            // content.
            begun = true;
            quoteLine = line;
        } else {
            cell += c;
            begun = true;
        }
    }
    if (quoted)
        parsed.unclosedQuoteLine = quoteLine;
    // Takes in a last record with no line break after it; when the text ended in one, nothing is
    // added.
    endRecord();
    return parsed;
}

} // namespace koravel
