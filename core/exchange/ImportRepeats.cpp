// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportRepeats.h"

#include "core/backup/CatalogueItems.h"
#include "core/backup/DatabaseFiles.h"
#include "core/exchange/ExchangeFields.h"

#include <QStringList>

#include <sqlite3.h>

namespace koravel {
namespace {

// Finds the numbers that an import gives to more than one item. The constructor reads the stored
// numbers by record ID and keeps those whose ID the catalogue tree names, grouped by number, so
// that of() needs no database. of() gathers the plan's rows by number, joins the kept items to
// them and drops the numbers with a single holder; describe() puts the result into words. Both
// sides are trimmed before they are compared, and a number field that holds no text counts as
// empty.
QString numberOf(const ImportRow& row) {
    const auto* text = std::get_if<QString>(&row.fields[ExchangeFields::number]);
    return text != nullptr ? text->trimmed() : QString();
}

// The trimmed, non-empty numbers of the records, by ID.
QHash<int, QString> storedNumbers(const QString& databasePath) {
    QHash<int, QString> numbers;
    const SqliteDatabase db = DatabaseFiles::openForReading(databasePath);
    // The condition leaves out NULL as well, since comparing NULL is not true in SQL. Numbers made
    // of blanks pass it and are dropped after trimming.
    DatabaseFiles::forEachRow(db.get(), QStringLiteral("SELECT ID, CPBH FROM collinfo WHERE CPBH <> ''"),
                              [&](sqlite3_stmt* row) {
                                  const QString number = DatabaseFiles::text(row, 1).trimmed();
                                  if (!number.isEmpty())
                                      numbers.insert(int(sqlite3_column_int64(row, 0)), number);
                              });
    return numbers;
}

} // namespace

ImportRepeats::ImportRepeats(const XmlNode& catalogue, const QString& databasePath) {
    const QHash<int, QString> stored = storedNumbers(databasePath);
    QHash<int, bool> seen;
    // Goes by the tree, not the table, so a record that no node refers to is not counted.
    for (const DeletedItemNames::Deleted& item : CatalogueItems::named(catalogue)) {
        // An ID under two nodes is one item.
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id, true);
        const auto number = stored.constFind(item.id);
        if (number != stored.constEnd())
            items_[*number].push_back({item.id, item.name});
    }
}

std::vector<RepeatedNumber> ImportRepeats::of(const ImportPlan& plan) const {
    std::vector<RepeatedNumber> numbers;
    QHash<QString, std::size_t> indexOf;
    for (const ImportRow& row : plan.rows) {
        const QString number = numberOf(row);
        if (number.isEmpty())
            continue;
        auto known = indexOf.constFind(number);
        // `indexOf` holds positions and not pointers, because push_back may move the elements.
        if (known == indexOf.constEnd()) {
            known = indexOf.insert(number, numbers.size());
            numbers.push_back({number, {}, items_.value(number)});
        }
        numbers[*known].lines.push_back(row.line);
    }
    // One row and no item makes 1 and goes; one row and one item makes 2 and stays. Done after the
    // loop, since erasing shifts the positions in `indexOf`. Numbers repeated just within the
    // catalogue do not appear, as entries start from rows.
    std::erase_if(numbers,
                  [](const RepeatedNumber& repeat) { return repeat.lines.size() + repeat.items.size() < 2; });
    return numbers;
}

QString ImportRepeats::describe(const std::vector<RepeatedNumber>& repeats, int shown) {
    QStringList parts;
    for (std::size_t index = 0; index < repeats.size() && int(index) < shown; ++index) {
        const RepeatedNumber& repeat = repeats[index];
        QStringList lines;
        for (const int line : repeat.lines)
            lines << QString::number(line);
        QString where = QStringLiteral("第 %1 行").arg(lines.join(QStringLiteral("、")));
        if (!repeat.items.empty()) {
            QStringList names;
            for (const RepeatedNumber::Item& item : repeat.items)
                names << QStringLiteral("“%1”").arg(item.name);
            where += QStringLiteral("，已有%1").arg(names.join(QStringLiteral("、")));
        }
        // Both values go in with one call, so a "%2" inside a number is not taken for a
        // placeholder.
        parts << QStringLiteral("%1（%2）").arg(repeat.number, where);
    }
    QString text = parts.join(QStringLiteral("、"));
    // Gives the total, not the remainder: 5 repeats with `shown` 3 list three and end in “等 5 个”.
    if (int(repeats.size()) > shown)
        text += QStringLiteral(" 等 %1 个").arg(repeats.size());
    return text;
}

} // namespace koravel
