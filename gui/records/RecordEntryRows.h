// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/ExtendedRecord.h"
#include "gui/records/EntryColumn.h"

namespace koravel {

// How the entries of each kind are shown in an entry list: its columns, and an entry as the
// cells of its row and back.
template <typename Entry> struct RecordEntryRows {
    // The general template has no body here; each kind of entry supplies its own. A new kind needs
    // all three functions specialized before rowsOf() and entriesOf() can serve it.
    static std::vector<EntryColumn> columns();
    static EntryCells cells(const Entry& entry);
    // Undoes cells(), reading the parts by the positions that cells() gave them.
    static Entry entry(const EntryCells& cells);
};

// The specializations are declared here so that every file using them knows they exist before a
// call would instantiate the general template.
template <> std::vector<EntryColumn> RecordEntryRows<Mark>::columns();
template <> EntryCells RecordEntryRows<Mark>::cells(const Mark& entry);
template <> Mark RecordEntryRows<Mark>::entry(const EntryCells& cells);
template <> std::vector<EntryColumn> RecordEntryRows<Measurement>::columns();
template <> EntryCells RecordEntryRows<Measurement>::cells(const Measurement& entry);
template <> Measurement RecordEntryRows<Measurement>::entry(const EntryCells& cells);
template <> std::vector<EntryColumn> RecordEntryRows<Provenance>::columns();
template <> EntryCells RecordEntryRows<Provenance>::cells(const Provenance& entry);
template <> Provenance RecordEntryRows<Provenance>::entry(const EntryCells& cells);
template <> std::vector<EntryColumn> RecordEntryRows<Valuation>::columns();
template <> EntryCells RecordEntryRows<Valuation>::cells(const Valuation& entry);
template <> Valuation RecordEntryRows<Valuation>::entry(const EntryCells& cells);
template <> std::vector<EntryColumn> RecordEntryRows<ConditionCheck>::columns();
template <> EntryCells RecordEntryRows<ConditionCheck>::cells(const ConditionCheck& entry);
template <> ConditionCheck RecordEntryRows<ConditionCheck>::entry(const EntryCells& cells);

// Row n is entry n: the order is kept and no entry is skipped. No entries give no rows.
template <typename Entry> std::vector<EntryCells> rowsOf(const std::vector<Entry>& entries) {
    std::vector<EntryCells> rows;
    for (const Entry& entry : entries)
        rows.push_back(RecordEntryRows<Entry>::cells(entry));
    return rows;
}

// Entry cannot be deduced from the rows, so callers name it, as in entriesOf<Mark>(rows). The
// order is kept, so an index into the result is also a row number.
template <typename Entry> std::vector<Entry> entriesOf(const std::vector<EntryCells>& rows) {
    std::vector<Entry> entries;
    for (const EntryCells& cells : rows)
        entries.push_back(RecordEntryRows<Entry>::entry(cells));
    return entries;
}

} // namespace koravel
