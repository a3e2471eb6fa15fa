// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/CollectionImport.h"
#include "core/exchange/ImportRepeats.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace koravel {

// The --json output of an import, compact UTF-8: {"imported", "rejected": [{"line", "reason"}],
// "ignored_columns": [HEADER], "repeated_numbers": [{"number", "lines": [LINE], "items": [{"id",
// "name"}]}]}, the last the 藏品编号 the import repeats (ImportRepeats).
class ImportJson {
public:
    static QByteArray of(const ImportResult& result, const QStringList& ignoredColumns,
                         const std::vector<RepeatedNumber>& repeats);
};

} // namespace koravel
