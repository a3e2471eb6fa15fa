// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ImportMapping.h"

#include "core/exchange/ExchangeFields.h"

namespace koravel {
namespace {

// Decides what each column of a file goes into, from its header first and from explicit choices
// after that. Headers and target words are both read by targetOf, so they share one set of
// spellings. A mapping runs parallel to the header, one target per column, and match and choose
// both keep a target other than Ignored from standing in it twice. withChoices lays choices over
// the matched headers, and choicesOf reads them back out of a mapping.
const QString pathWord = QStringLiteral("路径");
const QString nameWord = QStringLiteral("名称");
const QString ignoredWord = QStringLiteral("不导入");

// "藏品编号" gives "编号". A caption without the prefix gives an empty string, which callers take as
// having no short form.
QString shortCaption(const QString& caption) {
    return caption.startsWith(QStringLiteral("藏品")) ? caption.mid(2) : QString();
}

std::optional<ColumnTarget> targetOf(QString header) {
    header = header.trimmed();
    if (header.endsWith(QStringLiteral("：")) || header.endsWith(QLatin1Char(':')))
        header.chop(1);
    // The two fixed words are tested before the fields, so they win over a field whose short form
    // is the same word.
    if (header == pathWord)
        return ColumnTarget::path();
    if (header == nameWord)
        return ColumnTarget::name();
    const QList<ExchangeField>& fields = ExchangeFields::all();
    for (int index = 0; index < fields.size(); ++index) {
        const QString& caption = fields[index].caption;
        const QString shortened = shortCaption(caption);
        // Without the isEmpty test, a blank header would equal the empty short form of the first
        // caption that lacks the prefix and be taken for that field.
        if (header == caption || (!shortened.isEmpty() && header == shortened) ||
            header.compare(fields[index].column, Qt::CaseInsensitive) == 0)
            return ColumnTarget::toField(index);
    }
    return std::nullopt;
}

} // namespace

QList<ColumnTarget> ImportMapping::match(const QStringList& header) {
    QList<ColumnTarget> targets;
    for (const QString& title : header) {
        const ColumnTarget target = targetOf(title).value_or(ColumnTarget::ignored());
        // The first column keeps a target: headers 名称, 编号, 名称 leave the third ignored. Ignored
        // itself may repeat, as both branches then give the same value.
        targets << (targets.contains(target) ? ColumnTarget::ignored() : target);
    }
    return targets;
}

std::optional<ColumnTarget> ImportMapping::targetNamed(const QString& word) {
    // Tested here and not in targetOf, so a choice to ignore differs from a word that names
    // nothing, which gives nullopt.
    if (word.trimmed() == ignoredWord)
        return ColumnTarget::ignored();
    return targetOf(word);
}

QString ImportMapping::nameOf(const ColumnTarget& target) {
    switch (target.kind) {
    case ColumnTarget::Kind::Ignored:
        return ignoredWord;
    case ColumnTarget::Kind::Path:
        return pathWord;
    case ColumnTarget::Kind::Name:
        return nameWord;
    case ColumnTarget::Kind::Field:
        return ExchangeFields::all()[target.field].caption;
    }
    return ignoredWord;
}

QStringList ImportMapping::targetNames() {
    QStringList names{pathWord, nameWord};
    for (const ExchangeField& field : ExchangeFields::all()) {
        const QString shortened = shortCaption(field.caption);
        names << (shortened.isEmpty() ? field.caption : shortened);
    }
    return names << ignoredWord;
}

int ImportMapping::columnOf(const QStringList& header, const QString& title) {
    for (int column = 0; column < header.size(); ++column) {
        if (header[column].trimmed() == title.trimmed())
            return column;
    }
    return -1;
}

// `column` must be a valid index into `mapping`. The old holder is cleared before the assignment,
// because `column` may itself be that holder and would otherwise end up ignored.
void ImportMapping::choose(QList<ColumnTarget>& mapping, int column, const ColumnTarget& target) {
    if (target.kind != ColumnTarget::Kind::Ignored) {
        for (ColumnTarget& other : mapping) {
            if (other == target)
                other = ColumnTarget::ignored();
        }
    }
    mapping[column] = target;
}

QList<ColumnTarget> ImportMapping::withChoices(const QStringList& header,
                                               const std::vector<ColumnChoice>& choices,
                                               QStringList* unmatched) {
    QList<ColumnTarget> mapping = match(header);
    // Order counts: when two choices name the same target, the later one takes it and the earlier
    // column becomes ignored. A column that loses its target this way is not matched again.
    for (const ColumnChoice& choice : choices) {
        const int column = columnOf(header, choice.header);
        if (column >= 0)
            choose(mapping, column, choice.target);
        else if (unmatched != nullptr)
            *unmatched << choice.header;
    }
    return mapping;
}

std::vector<ColumnChoice> ImportMapping::choicesOf(const QStringList& header,
                                                   const QList<ColumnTarget>& mapping) {
    const QList<ColumnTarget> matched = match(header);
    std::vector<ColumnChoice> choices;
    for (int column = 0; column < mapping.size() && column < header.size(); ++column) {
        // A column that lost its target to another counts as a difference too. For headers 名称, 题名
        // with the name moved to the second, the result is 名称 as ignored, then 题名 as the name.
        if (mapping[column] != matched[column])
            choices.push_back({header[column].trimmed(), mapping[column]});
    }
    return choices;
}

QStringList ImportMapping::ignored(const QStringList& header, const QList<ColumnTarget>& mapping) {
    QStringList names;
    for (int column = 0; column < mapping.size() && column < header.size(); ++column) {
        if (mapping[column].kind != ColumnTarget::Kind::Ignored)
            continue;
        const QString title = header[column].trimmed();
        names << (title.isEmpty() ? QStringLiteral("第 %1 列").arg(column + 1) : title);
    }
    return names;
}

QStringList ImportMapping::missing(const QList<ColumnTarget>& mapping) {
    if (mapping.contains(ColumnTarget::name()))
        return {};
    return {nameWord};
}

} // namespace koravel
