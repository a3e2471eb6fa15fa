// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <stop_token>
#include <vector>

namespace koravel {

class ReadConnection;

// What an item table shows of an item's records beyond the twelve fields.
struct RecordColumnValues {
    // The path of the place where the item is kept now, empty for none recorded.
    QString location;
    // The number of its marks and inscriptions.
    int marks = 0;
    // The date of its newest dated valuation; invalid for none.
    QDate newestValuation;

    bool operator==(const RecordColumnValues&) const = default;
};

// Reads those columns for a batch of items, a few statements for the whole batch.
class RecordColumns {
public:
    // In the order of `ids` (an ID may come more than once); all nullopt in a database without
    // the record tables. Usable from a worker thread with its own connection; gives nullopt when
    // `stop` is requested before it is done. Throws Error when the database cannot be read.
    static std::optional<std::vector<std::optional<RecordColumnValues>>>
    read(ReadConnection& connection, const std::vector<int>& ids, std::stop_token stop = {});
};

} // namespace koravel
