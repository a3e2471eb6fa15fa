// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/MissingIdsList.h"

namespace koravel {

QByteArray MissingIdsList::text(const std::vector<int>& ids) {
    QByteArray text;
    // An ID is at most 11 characters and its line break.
    text.reserve(qsizetype(ids.size()) * 12);
    for (const int id : ids) {
        text += QByteArray::number(id);
        text += '\n';
    }
    return text;
}

} // namespace koravel
