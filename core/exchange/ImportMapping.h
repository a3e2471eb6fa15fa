// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace koravel {

// What a column of an imported CSV file goes into.
struct ColumnTarget {
    enum class Kind { Ignored, Path, Name, Field };
    Kind kind = Kind::Ignored;
    // The index into ExchangeFields::all() of a Field column.
    int field = -1;

    static ColumnTarget ignored() { return {}; }
    static ColumnTarget path() { return {Kind::Path, -1}; }
    static ColumnTarget name() { return {Kind::Name, -1}; }
    static ColumnTarget toField(int field) { return {Kind::Field, field}; }
    bool operator==(const ColumnTarget&) const = default;
};

// A target chosen for the column with a header, by the user or on the command line.
struct ColumnChoice {
    QString header;
    ColumnTarget target;
    bool operator==(const ColumnChoice&) const = default;
};

// The columns of a file matched to targets by their headers: "路径", "名称", a field's caption
// (with or without its colon, and without a leading "藏品": "年代") or its column name in any
// letter case ("CPND"). "图片数", unknown headers and a second column for a target taken already
// are ignored; the user may choose for them.
class ImportMapping {
public:
    static QList<ColumnTarget> match(const QStringList& header);

    // The target a word names, as a header names it, or "不导入" for none; nullopt for a word
    // that names no target.
    static std::optional<ColumnTarget> targetNamed(const QString& word);
    // The word that names a target: "路径", "名称", a field's caption, "不导入".
    static QString nameOf(const ColumnTarget& target);
    // Every word targetNamed() knows in its shortest form, for a message.
    static QStringList targetNames();

    // The first column whose header is `title` (blanks around either aside); -1 when none is.
    static int columnOf(const QStringList& header, const QString& title);
    // Gives `column` the target; a column that had the target before is ignored now, since a
    // target takes one column.
    static void choose(QList<ColumnTarget>& mapping, int column, const ColumnTarget& target);

    // The columns matched by their headers, then given the chosen targets in turn. The headers
    // of choices that no column has are added to `unmatched` when it is given.
    static QList<ColumnTarget> withChoices(const QStringList& header,
                                           const std::vector<ColumnChoice>& choices,
                                           QStringList* unmatched = nullptr);
    // The choices that make `mapping` of the columns matched by their headers: one for each
    // column whose target is not its header's.
    static std::vector<ColumnChoice> choicesOf(const QStringList& header, const QList<ColumnTarget>& mapping);

    // The headers of the columns that are not imported, in the file's order; a column without a
    // header is named by its place ("第 3 列").
    static QStringList ignored(const QStringList& header, const QList<ColumnTarget>& mapping);
    // The targets a row cannot do without that no column has: "名称". The path is not among them:
    // without it every row goes into the chosen category.
    static QStringList missing(const QList<ColumnTarget>& mapping);
};

} // namespace koravel
