// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/CsvEncoding.h"
#include "core/exchange/CsvText.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace koravel {

// A CSV file read for an import: its header (line 1) and the records after it.
struct CsvImportTable {
    CsvEncoding encoding = CsvEncoding::Utf8;
    QStringList header;
    std::vector<CsvRecord> records;
    // The line of the record the file ends in inside an open quote; 0 when none does.
    int unclosedQuoteLine = 0;

    // Reads the file in the chosen encoding or, without one, the one its bytes show. Throws Error
    // for a file that cannot be read, is not text of the encoding, or has no header.
    static CsvImportTable read(const QString& path, std::optional<CsvEncoding> encoding = std::nullopt);
    static CsvImportTable fromText(const QString& text, CsvEncoding encoding);

    // The first records, for a preview before the import.
    std::vector<CsvRecord> preview(int count) const;
};

} // namespace koravel
