// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <vector>

namespace koravel {

// The text of missing.txt: the catalogue's item IDs without a record, ascending, one decimal ID a
// line. A catalogue of a million items may have a million of them, which is why they have a
// member of their own rather than a place in the manifest.
class MissingIdsList {
public:
    static QByteArray text(const std::vector<int>& ids);
};

} // namespace koravel
