// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/SearchJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace koravel {
namespace {

// Amounts to the cent, as the program shows them, so that sums of prices such as 0.1 + 0.2 read
// 0.3 rather than 0.30000000000000004.
double amount(double value) {
    // Scales to cents, rounds to the nearest whole one and scales back: 12.346 becomes 1234.6,
    // then 1235, then 12.35. Halves go away from zero, so a loss rounds like a gain of the same
    // size.
    return std::round(value * 100) / 100;
}

// An empty map gives an empty object, so by_era and its siblings stay present when there is
// nothing to break down.
QJsonObject breakdown(const std::map<QString, TotalsBucket>& buckets) {
    QJsonObject object;
    for (const auto& [key, bucket] : buckets) {
        object.insert(key, QJsonObject{{QStringLiteral("items"), bucket.items},
                                       {QStringLiteral("cost"), amount(bucket.cost)},
                                       {QStringLiteral("value"), amount(bucket.value)}});
    }
    return object;
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

// Rounding happens here, amount by amount, so printed bucket costs need not add up to the printed
// total: two buckets of 0.004 each print 0, while their sum of 0.008 prints 0.01.
QByteArray SearchJson::summary(const QString& categoryPath, const CollectionTotals& totals, bool byLocation) {
    QJsonObject summary{{QStringLiteral("category"), categoryPath},
                        {QStringLiteral("items"), totals.items},
                        {QStringLiteral("pieces"), totals.pieces},
                        {QStringLiteral("cost"), amount(totals.cost)},
                        {QStringLiteral("value"), amount(totals.value)},
                        {QStringLiteral("gain"), amount(totals.gain())},
                        {QStringLiteral("missing"), totals.missing},
                        {QStringLiteral("by_era"), breakdown(totals.byEra)},
                        {QStringLiteral("by_material"), breakdown(totals.byMaterial)},
                        {QStringLiteral("by_condition"), breakdown(totals.byCondition)}};
    if (byLocation)
        summary.insert(QStringLiteral("by_location"), breakdown(totals.byLocation));
    return compact(summary);
}

// Compact JSON escapes line breaks inside strings and ends without one, so a result stays on one
// line and the caller separates them.
QByteArray SearchJson::result(const SearchResult& result) {
    return compact({{QStringLiteral("id"), result.id},
                    {QStringLiteral("name"), result.name},
                    {QStringLiteral("path"), result.path}});
}

} // namespace koravel
