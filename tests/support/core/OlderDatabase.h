// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel::test {

// The collection database as the program made it before the record tables: version 1 (previews
// marked), or version 0, as it was before the previews were marked. A script for
// DatabaseFileCreator.
QString schemaBeforeTheRecords(int version);

} // namespace koravel::test
