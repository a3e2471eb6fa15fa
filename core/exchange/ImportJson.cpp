// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {

// Puts the outcome of an import into one JSON object, gathering the rejections into an array
// first, in their given order, so that an import without rejections still has "rejected": [] in
// its output.
QByteArray ImportJson::of(const ImportResult& result) {
    QJsonArray rejected;
    for (const ImportRejection& rejection : result.rejected)
        rejected.append(QJsonObject{{QStringLiteral("line"), rejection.line},
                                    {QStringLiteral("reason"), rejection.reason}});
    return QJsonDocument(QJsonObject{{QStringLiteral("imported"), result.imported},
                                     {QStringLiteral("rejected"), rejected}})
        .toJson(QJsonDocument::Compact);
}

} // namespace koravel
