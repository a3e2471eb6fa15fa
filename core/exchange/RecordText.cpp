// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/RecordText.h"

#include "core/exchange/FieldText.h"
#include "core/records/NewestEntries.h"
#include "core/records/StoragePlaces.h"

namespace koravel {
namespace {

// Turns an item's extended record into lines of text for the exports. Missing values become empty
// strings in amount() and date(), and the line functions drop empty parts as they join the rest,
// so no stray separators appear. sections() feeds each list of entries through section() with the
// line function for its kind. withoutAmounts() relies on the same rule: amounts it has blanked
// simply vanish from lines made afterwards.
QString amount(std::optional<double> value) {
    return value ? FieldText::plainNumber(*value) : QString();
}

QString date(const QDate& day) {
    return day.isValid() ? day.toString(Qt::ISODate) : QString();
}

// The parts given, between commas.
QString joined(const QStringList& parts) {
    // A null QString equals an empty one, so this removes both kinds. With no part left the result
    // is empty, which callers use to leave out a label.
    QStringList given = parts;
    given.removeAll(QString());
    return given.join(QStringLiteral("，"));
}

// The label goes together with its text, so a mark without a place does not print a bare "部位 ".
QString labelled(const QString& label, const QString& text) {
    return text.isEmpty() ? QString() : label + text;
}

QString markLine(const Mark& mark) {
    return joined({mark.text, mark.kind, mark.method, labelled(QStringLiteral("部位 "), mark.place),
                   labelled(QStringLiteral("释读 "), mark.reading)});
}

QString measurementLine(const Measurement& measurement) {
    QStringList parts{measurement.part, amount(measurement.value), measurement.unit};
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
}

// Price and currency are joined first, so the label disappears only when both are missing; a
// currency alone still prints.
QString provenanceLine(const Provenance& source) {
    return joined({source.source, source.date, source.kind, source.house, source.sale,
                   labelled(QStringLiteral("拍品 "), source.lot),
                   labelled(QStringLiteral("价格 "), joined({amount(source.price), source.currency}))});
}

QString valuationLine(const Valuation& valuation) {
    QString range = amount(valuation.low);
    // Low 800 and high 1200 give "800 至 1200"; equal bounds give the number once, and a high
    // without a low stands alone. The currency follows only when there is a number to carry it.
    if (valuation.high && valuation.low != valuation.high)
        range += (range.isEmpty() ? QString() : QStringLiteral(" 至 ")) + amount(valuation.high);
    if (!range.isEmpty() && !valuation.currency.isEmpty())
        range += QLatin1Char(' ') + valuation.currency;
    return joined({date(valuation.date), valuation.valuer, valuation.basis, range,
                   labelled(QStringLiteral("参考 "), valuation.reference)});
}

QString conditionLine(const ConditionCheck& check) {
    return joined({date(check.date), check.checker, check.grade, check.state, check.notes});
}

// Entries keep their order. A section is left out only when its list has no entries, since an
// entry with nothing to show still adds an empty line.
template <typename Entry, typename Line>
void section(std::vector<RecordSection>& sections, const QString& caption, const std::vector<Entry>& entries,
             Line line) {
    RecordSection shown{caption, {}};
    for (const Entry& entry : entries)
        shown.lines << line(entry);
    if (!shown.lines.isEmpty())
        sections.push_back(shown);
}

} // namespace

// Only the newest valuation is asked: when marketValue() gives nothing for it, older ones are not
// tried.
std::optional<double> RecordText::newestValuation(const ExtendedRecord& record) {
    const std::optional<std::size_t> newest = NewestEntries::valuation(record.valuations);
    return newest ? NewestEntries::marketValue(record.valuations[*newest]) : std::nullopt;
}

QString RecordText::location(const ExtendedRecord& record) {
    return StoragePlaces::pathText(record.location);
}

QString RecordText::measurements(const ExtendedRecord& record) {
    QStringList lines;
    for (const Measurement& measurement : record.measurements)
        lines << measurementLine(measurement);
    return lines.join(QStringLiteral("；"));
}

ExtendedRecord RecordText::withoutAmounts(ExtendedRecord record) {
    for (Provenance& source : record.provenance) {
        source.price.reset();
        // The currency must go with the price, or provenanceLine() would still print the label
        // with the currency after it.
        source.currency.clear();
    }
    for (Valuation& valuation : record.valuations) {
        valuation.low.reset();
        valuation.high.reset();
        valuation.currency.clear();
    }
    return record;
}

// The order of these calls is the order in which the sections appear.
std::vector<RecordSection> RecordText::sections(const ExtendedRecord& record) {
    std::vector<RecordSection> sections;
    section(sections, QStringLiteral("款识铭文"), record.marks, markLine);
    section(sections, QStringLiteral("尺寸"), record.measurements, measurementLine);
    section(sections, QStringLiteral("来源"), record.provenance, provenanceLine);
    section(sections, QStringLiteral("估价"), record.valuations, valuationLine);
    section(sections, QStringLiteral("品相检查"), record.conditions, conditionLine);
    if (!record.location.isEmpty())
        sections.push_back({QStringLiteral("存放位置"), {location(record)}});
    section(sections, QStringLiteral("附件"), record.documents,
            [](const DocumentInfo& document) { return document.file; });
    return sections;
}

} // namespace koravel
