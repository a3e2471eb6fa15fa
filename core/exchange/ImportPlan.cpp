// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportPlan.h"

#include "core/catalogue/CategoryPath.h"
#include "core/exchange/CsvFormulaEscape.h"
#include "core/exchange/ExchangeFields.h"
#include "core/exchange/FieldText.h"

namespace koravel {
namespace {

// Turns the records of a parsed table into rows to import and rejections with their reasons.
// ImportPlan::of takes the records in file order, passes over the blank ones, refuses a last
// record left inside an open quote without reading it, and hands the rest to readRecord. That
// fills an ImportRow through the column mapping and gathers the problems instead of stopping at
// the first. A record with no problems becomes a row; otherwise it is refused whole, with the
// problems joined into one reason.
bool allEmpty(const QStringList& cells) {
    return std::all_of(cells.begin(), cells.end(),
                       [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

// The row of a record, or the reasons it cannot be one.
QStringList readRecord(const CsvRecord& record, const QList<ColumnTarget>& mapping, ImportRow& row) {
    const QList<ExchangeField>& fields = ExchangeFields::all();
    QStringList problems;
    row.line = record.line;
    row.fields = QList<FieldValue>(fields.size(), std::monostate{});
    // Empty for a record no longer than the mapping, and then allEmpty() is true. With 3 mapped
    // columns and 5 cells of which just the last is filled, 2 extra columns are reported.
    const QStringList extra = record.cells.mid(mapping.size());
    if (!allEmpty(extra))
        problems << QStringLiteral("比标题行多出 %1 列").arg(extra.size());
    // A record shorter than the mapping leaves the fields of its absent cells at the null set
    // above.
    for (qsizetype column = 0; column < mapping.size() && column < record.cells.size(); ++column) {
        const QString cell = CsvFormulaEscape::unescaped(record.cells[column]);
        const ColumnTarget& target = mapping[column];
        if (target.kind == ColumnTarget::Kind::Path) {
            if (cell.contains(QChar(0)))
                problems << QStringLiteral("路径中有空字符（NUL）");
            row.path = CategoryPath::split(cell);
        } else if (target.kind == ColumnTarget::Kind::Name) {
            if (cell.contains(QChar(0)))
                problems << QStringLiteral("名称中有空字符（NUL）");
            row.name = cell;
        } else if (target.kind == ColumnTarget::Kind::Field) {
            const FieldText::Parsed parsed = FieldText::parse(cell, fields[target.field]);
            if (!parsed.error.isEmpty())
                problems << parsed.error;
            row.fields[target.field] = parsed.value;
        }
    }
    // Checked after the loop, since the name may come from any column or from none.
    if (row.name.trimmed().isEmpty())
        problems.prepend(QStringLiteral("缺少藏品名称"));
    return problems;
}

} // namespace

ImportPlan ImportPlan::of(const CsvImportTable& table, const QList<ColumnTarget>& mapping) {
    ImportPlan plan;
    for (const CsvRecord& record : table.records) {
        if (allEmpty(record.cells))
            continue;
        // Compares addresses to pick out the last record itself. A blank last record was skipped
        // above and is not refused.
        if (table.unclosedQuoteLine > 0 && &record == &table.records.back()) {
            plan.rejected.push_back(
                {record.line, QStringLiteral("引号没有闭合：这一行起到文件末尾都无法读取")});
            continue;
        }
        ImportRow row;
        const QStringList problems = readRecord(record, mapping, row);
        if (problems.isEmpty())
            plan.rows.push_back(row);
        else
            plan.rejected.push_back({record.line, problems.join(QStringLiteral("；"))});
    }
    return plan;
}

} // namespace koravel
