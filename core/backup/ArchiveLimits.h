// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

namespace koravel {

// The sizes an archive's members may have before it is refused as damaged or hostile (a zip bomb
// expands a small archive into more than any disk holds). Checked against the sizes the archive
// declares and against the bytes it really yields, whichever is larger.
struct ArchiveLimits {
    qint64 manifestBytes = qint64(1) << 20;
    // A catalogue of a hundred thousand items is about ten megabytes.
    qint64 treeBytes = qint64(1) << 30;
    qint64 databaseBytes = qint64(256) << 30;
    // The list of IDs without a record is never longer than the catalogue that names them.
    qint64 missingIdsBytes = qint64(1) << 30;
    // What extracting demands free beyond the sizes of the files it writes: room for the file
    // system's own blocks of those files.
    qint64 spareBytes = qint64(1) << 20;
};

} // namespace koravel
