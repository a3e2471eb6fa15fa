// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

// The columns of a file matched to targets by their headers: "路径", "名称", a field's caption
// (with or without its colon, and without a leading "藏品": "年代") or its column name in any
// letter case ("CPND"). "图片数", unknown headers and a second column for a target taken already
// are ignored; the user may choose for them.
class ImportMapping {
public:
    static QList<ColumnTarget> match(const QStringList& header);
};

} // namespace koravel
