// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/ExtendedRecord.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace koravel {

// A kind of an item's records beyond the twelve fields, as the printed card and the catalogue
// page show it: a caption and one line an entry, in the user's order.
struct RecordSection {
    QString caption;
    QStringList lines;
};

// The flat forms the exports give of an item's records beyond the twelve fields.
class RecordText {
public:
    // The market value the newest valuation gives (NewestEntries); nothing without one.
    static std::optional<double> newestValuation(const ExtendedRecord& record);
    // Where the item is kept: "书房 › 柜一 › 第二层"; empty for nowhere recorded.
    static QString location(const ExtendedRecord& record);
    // Every measurement: "通高 7.5 cm；口径 16 cm".
    static QString measurements(const ExtendedRecord& record);
    // The kinds that have entries: marks, measurements, provenance, the valuations (their
    // history), condition checks, the location and the documents.
    static std::vector<RecordSection> sections(const ExtendedRecord& record);
    // The record without its amounts: the provenance's prices and the valuations' low and high
    // estimates, with their currencies.
    static ExtendedRecord withoutAmounts(ExtendedRecord record);
};

} // namespace koravel
