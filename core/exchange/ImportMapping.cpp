// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportMapping.h"

#include "core/exchange/ExchangeFields.h"

namespace koravel {
namespace {

// Decides from the header row what each column feeds, one target per title in the same order. The
// two fixed names are tested before the field list, and the first field that fits wins.
ColumnTarget targetOf(QString header) {
    header = header.trimmed();
    if (header.endsWith(QStringLiteral("：")) || header.endsWith(QLatin1Char(':')))
        header.chop(1);
    if (header == QStringLiteral("路径"))
        return ColumnTarget::path();
    if (header == QStringLiteral("名称"))
        return ColumnTarget::name();
    const QList<ExchangeField>& fields = ExchangeFields::all();
    for (int index = 0; index < fields.size(); ++index) {
        const QString& caption = fields[index].caption;
        // "藏品年代" gives "年代". A caption without the prefix gives an empty string, which the test
        // below keeps from matching a blank header.
        const QString shortCaption = caption.startsWith(QStringLiteral("藏品")) ? caption.mid(2) : QString();
        if (header == caption || (!shortCaption.isEmpty() && header == shortCaption) ||
            header.compare(fields[index].column, Qt::CaseInsensitive) == 0)
            return ColumnTarget::toField(index);
    }
    return ColumnTarget::ignored();
}

} // namespace

QList<ColumnTarget> ImportMapping::match(const QStringList& header) {
    QList<ColumnTarget> targets;
    for (const QString& title : header) {
        const ColumnTarget target = targetOf(title);
        // The first column keeps the target: "名称", "名称" becomes Name, Ignored, so a later cell
        // cannot overwrite the name.
        targets << (targets.contains(target) ? ColumnTarget::ignored() : target);
    }
    return targets;
}

} // namespace koravel
