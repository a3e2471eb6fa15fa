// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/exchange/CsvEncoding.h"
#include "core/exchange/ExportModel.h"

#include <QString>
#include <QStringList>

namespace koravel {

// The CSV export: one record per item in tree order under the header "路径", "名称", the twelve
// captions, "图片数"; 路径 is the path of the item's category from the catalogue's root. Text
// cells that a spreadsheet would take for a formula are escaped (CsvFormulaEscape).
class CsvExport {
public:
    static QStringList header();
    // The whole file as text, header first.
    static QString text(const ExportCollection& collection);
    // Writes the file (see ExportFile). Returns false, with nothing written, when the progress
    // answers false. Throws Error.
    static bool write(const ExportCollection& collection, const QString& path, CsvEncoding encoding,
                      const Progress& progress = {});
};

} // namespace koravel
