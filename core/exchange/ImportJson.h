// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/CollectionImport.h"

#include <QByteArray>

namespace koravel {

// The --json output of an import: {"imported", "rejected": [{"line", "reason"}]}, compact UTF-8.
class ImportJson {
public:
    static QByteArray of(const ImportResult& result);
};

} // namespace koravel
