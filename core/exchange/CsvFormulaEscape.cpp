// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CsvFormulaEscape.h"

namespace koravel {
namespace {

const QChar apostrophe = QLatin1Char('\'');

// The characters that begin a formula, and the tab and carriage return that some spreadsheets
// pass over before one.
bool startsAFormula(QChar c) {
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@') ||
           c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Whether the text, once past its leading apostrophes, begins like a formula: written as it is,
// it would be worked out, or its first apostrophe would be taken for the escape.
bool needsEscape(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at] == apostrophe)
        ++at;
    return at < text.size() && startsAFormula(text[at]);
}

} // namespace

QString CsvFormulaEscape::escaped(const QString& text) {
    return needsEscape(text) ? apostrophe + text : text;
}

QString CsvFormulaEscape::unescaped(const QString& cell) {
    return cell.startsWith(apostrophe) && needsEscape(cell) ? cell.mid(1) : cell;
}

} // namespace koravel
