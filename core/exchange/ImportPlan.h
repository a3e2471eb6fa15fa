// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/CsvImportTable.h"
#include "core/exchange/ExportModel.h"
#include "core/exchange/ImportMapping.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace koravel {

// A record of the file that will become an item.
struct ImportRow {
    int line = 0;
    // The categories below the chosen one, from the top down: the path's names after its first,
    // which stands for the chosen category. Empty for the chosen category itself.
    QStringList categories;
    QString name;
    // The twelve fields in the order of ExchangeFields::all(); NULL for those no column fills.
    QList<FieldValue> fields;
};

// A record of the file that will not be imported, and why.
struct ImportRejection {
    int line = 0;
    QString reason;
};

// What an import of a file will do: the good records become items, the others are listed. A
// record whose cells are all empty is neither.
struct ImportPlan {
    std::vector<ImportRow> rows;
    std::vector<ImportRejection> rejected;

    static ImportPlan of(const CsvImportTable& table, const QList<ColumnTarget>& mapping);
};

} // namespace koravel
