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
    // The names of the 路径 cell from the top down, as written; empty for the chosen category
    // itself. Where they lead depends on how the path is read (ImportPlacement).
    QStringList path;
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
// record whose cells are all empty is neither. A record without a name is refused, as the item
// editor refuses one, and so is a name or path holding a NUL, which the catalogue's text cannot
// hold.
struct ImportPlan {
    std::vector<ImportRow> rows;
    std::vector<ImportRejection> rejected;

    static ImportPlan of(const CsvImportTable& table, const QList<ColumnTarget>& mapping);
};

} // namespace koravel
