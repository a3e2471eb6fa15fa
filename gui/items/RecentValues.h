// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace koravel {

// The values the last new items were given in the fields that tend to repeat from one item to the
// next: era (CPND), material (CPCZ), condition (CPPX) and place of purchase (GMDD). They are kept
// in the program's settings and offered in a new item: first in a field's drop-down list, and as
// completions of what is typed into the place. Never filled in: a new item starts with each
// field's own default, and takes an offered value only when the user picks it.
class RecentValues {
public:
    // The most kept for a field, the last used first.
    static constexpr int kept = 10;

    // Whether the field is one whose values are kept.
    static bool isKept(const QString& column);
    static QStringList of(const QString& column);
    // The value a new item was added with goes first; blank ones are not kept.
    static void note(const QString& column, const QString& value);

    // The recent values first in the list; what the box shows stays as it was.
    static void offer(QComboBox* box, const QString& column);
    // The recent values as completions of what is typed.
    static void offer(QLineEdit* edit, const QString& column);
};

} // namespace koravel
