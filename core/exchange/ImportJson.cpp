// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {

// Builds the JSON report of an import from the bottom up: each inner array of lines, items or
// rejections is filled before it goes into its parent, because Qt's JSON types hold values, and
// appending to an array later would not change the copy already inserted. Nothing is written or
// checked here; the caller gets the bytes.
QByteArray ImportJson::of(const ImportResult& result, const QStringList& ignoredColumns,
                          const std::vector<RepeatedNumber>& repeats) {
    QJsonArray rejected;
    for (const ImportRejection& rejection : result.rejected)
        rejected.append(QJsonObject{{QStringLiteral("line"), rejection.line},
                                    {QStringLiteral("reason"), rejection.reason}});
    QJsonArray repeated;
    for (const RepeatedNumber& repeat : repeats) {
        QJsonArray lines;
        for (const int line : repeat.lines)
            lines.append(line);
        QJsonArray items;
        for (const RepeatedNumber::Item& item : repeat.items)
            items.append(QJsonObject{{QStringLiteral("id"), item.id}, {QStringLiteral("name"), item.name}});
        repeated.append(QJsonObject{{QStringLiteral("number"), repeat.number},
                                    {QStringLiteral("lines"), lines},
                                    {QStringLiteral("items"), items}});
    }
    // All four keys are present even when a list is empty, so a reader finds "rejected":[] and not
    // a gap. QJsonObject sorts its keys, so the order written here does not set the order of the
    // output.
    return QJsonDocument(
               QJsonObject{{QStringLiteral("imported"), result.imported},
                           {QStringLiteral("rejected"), rejected},
                           {QStringLiteral("ignored_columns"), QJsonArray::fromStringList(ignoredColumns)},
                           {QStringLiteral("repeated_numbers"), repeated}})
        .toJson(QJsonDocument::Compact);
}

} // namespace koravel
