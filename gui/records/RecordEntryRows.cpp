// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/RecordEntryRows.h"

#include "core/records/RecordChoices.h"

#include <QDate>

namespace koravel {
namespace {

using Kind = EntryColumn::Kind;

// An absent number becomes a null QVariant, so a row can tell an amount that was not entered from
// an amount of 0. amountOf is the way back.
QVariant amount(std::optional<double> value) {
    return value ? QVariant(*value) : QVariant();
}

std::optional<double> amountOf(const QVariant& cell) {
    return cell.isNull() ? std::nullopt : std::optional<double>(cell.toDouble());
}

// Provenance and Valuation both use this column, so a change here changes the currency choice in
// both.
EntryColumn currency() {
    return {QStringLiteral("币种"), Kind::Choice, RecordChoices::currencies(), true};
}

} // namespace

// Position is the only link between columns(), cells() and entry(): column 1 here is cell 1 there,
// the kind of the mark. A column added, removed or moved has to change in all three, and the same
// holds for each entry type below.
template <> std::vector<EntryColumn> RecordEntryRows<Mark>::columns() {
    return {{QStringLiteral("款识文字")},
            {QStringLiteral("类别"), Kind::Choice, RecordChoices::markKinds()},
            {QStringLiteral("方法"), Kind::Choice, RecordChoices::markMethods()},
            {QStringLiteral("部位")},
            {QStringLiteral("释读")},
            {QStringLiteral("图片"), Kind::Picture}};
}

template <> EntryCells RecordEntryRows<Mark>::cells(const Mark& mark) {
    return {mark.text, mark.kind, mark.method, mark.place, mark.reading, mark.pictureId};
}

// Reads cells 0 to 5 by index, so a row must carry all six, and the values fill Mark by position.
// A picture cell that holds no number gives the ID 0.
template <> Mark RecordEntryRows<Mark>::entry(const EntryCells& cells) {
    return {cells[0].toString(), cells[1].toString(), cells[2].toString(),
            cells[3].toString(), cells[4].toString(), cells[5].toLongLong()};
}

template <> std::vector<EntryColumn> RecordEntryRows<Measurement>::columns() {
    return {{QStringLiteral("测量部位"), Kind::Choice, RecordChoices::measuredParts()},
            {QStringLiteral("数值"), Kind::Number},
            {QStringLiteral("单位"), Kind::Choice, RecordChoices::units()}};
}

template <> EntryCells RecordEntryRows<Measurement>::cells(const Measurement& measurement) {
    return {measurement.part, amount(measurement.value), measurement.unit};
}

template <> Measurement RecordEntryRows<Measurement>::entry(const EntryCells& cells) {
    return {cells[0].toString(), amountOf(cells[1]), cells[2].toString()};
}

// The price names its members, which leaves the list of choices at its default while still setting
// the amount flag. The measured value in the Measurement rows is a Number without that flag.
template <> std::vector<EntryColumn> RecordEntryRows<Provenance>::columns() {
    return {{QStringLiteral("来自")},
            {QStringLiteral("时间")},
            {QStringLiteral("方式"), Kind::Choice, RecordChoices::provenanceKinds()},
            {QStringLiteral("拍卖行")},
            {QStringLiteral("专场")},
            {QStringLiteral("拍品号")},
            {.caption = QStringLiteral("价格"), .kind = Kind::Number, .amount = true},
            currency(),
            {QStringLiteral("附件"), Kind::Document}};
}

// The price sits at cell 6, with its currency at 7 and the document at 8; entry() reads them back
// from the same places.
template <> EntryCells RecordEntryRows<Provenance>::cells(const Provenance& source) {
    return {source.source, source.date,          source.kind,     source.house,     source.sale,
            source.lot,    amount(source.price), source.currency, source.documentId};
}

template <> Provenance RecordEntryRows<Provenance>::entry(const EntryCells& cells) {
    return {cells[0].toString(), cells[1].toString(), cells[2].toString(),
            cells[3].toString(), cells[4].toString(), cells[5].toString(),
            amountOf(cells[6]),  cells[7].toString(), cells[8].toLongLong()};
}

// The low and high estimates are separate amounts, and the single currency column after them
// serves both.
template <> std::vector<EntryColumn> RecordEntryRows<Valuation>::columns() {
    return {{QStringLiteral("日期"), Kind::Date},
            {QStringLiteral("估价人")},
            {QStringLiteral("依据"), Kind::Choice, RecordChoices::valuationBases()},
            {.caption = QStringLiteral("低估"), .kind = Kind::Number, .amount = true},
            {.caption = QStringLiteral("高估"), .kind = Kind::Number, .amount = true},
            currency(),
            {QStringLiteral("参考")},
            {QStringLiteral("附件"), Kind::Document}};
}

template <> EntryCells RecordEntryRows<Valuation>::cells(const Valuation& valuation) {
    return {valuation.date,         valuation.valuer,   valuation.basis,     amount(valuation.low),
            amount(valuation.high), valuation.currency, valuation.reference, valuation.documentId};
}

// Either estimate can be absent without the other, since each is converted on its own. A date cell
// that holds no date gives an invalid QDate.
template <> Valuation RecordEntryRows<Valuation>::entry(const EntryCells& cells) {
    return {cells[0].toDate(),  cells[1].toString(), cells[2].toString(), amountOf(cells[3]),
            amountOf(cells[4]), cells[5].toString(), cells[6].toString(), cells[7].toLongLong()};
}

template <> std::vector<EntryColumn> RecordEntryRows<ConditionCheck>::columns() {
    return {{QStringLiteral("日期"), Kind::Date},
            {QStringLiteral("检查人")},
            {QStringLiteral("完残程度"), Kind::Choice, RecordChoices::conditionGrades()},
            {QStringLiteral("保存状态")},
            {QStringLiteral("说明")},
            {QStringLiteral("图片"), Kind::Pictures}};
}

// The IDs travel in one cell as a QList<qint64>. entry() asks the cell for exactly that type, so
// the two must change together.
template <> EntryCells RecordEntryRows<ConditionCheck>::cells(const ConditionCheck& check) {
    const QList<qint64> pictures(check.pictureIds.begin(), check.pictureIds.end());
    return {check.date, check.checker, check.grade, check.state, check.notes, QVariant::fromValue(pictures)};
}

template <> ConditionCheck RecordEntryRows<ConditionCheck>::entry(const EntryCells& cells) {
    // A cell that holds no such list gives an empty one, so a check without pictures comes back
    // with an empty vector.
    const QList<qint64> pictures = cells[5].value<QList<qint64>>();
    return {cells[0].toDate(),   cells[1].toString(), cells[2].toString(),
            cells[3].toString(), cells[4].toString(), std::vector<qint64>(pictures.begin(), pictures.end())};
}

} // namespace koravel
