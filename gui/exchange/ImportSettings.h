// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/ImportMapping.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace koravel {

// What the import brings back from one import to the next, as the user's settings keep it.
class ImportSettings {
public:
    // The folder of the file last imported; empty before the first import.
    static QString lastFolder();
    static void setLastFolder(const QString& folder);

    // The targets the user chose for columns whose headers say otherwise ("分类" as 路径), by
    // header, for the next file with such a column.
    static std::vector<ColumnChoice> columnChoices();
    // Keeps the choices of an import (ImportMapping::choicesOf): a header the user chose for gets
    // that target, one left as its header says forgets what was chosen before.
    static void rememberColumns(const QStringList& header, const QList<ColumnTarget>& mapping);
};

} // namespace koravel
