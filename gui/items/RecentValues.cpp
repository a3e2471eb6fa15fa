// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/RecentValues.h"

#include "gui/application/ProgramSettings.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>

namespace koravel {
namespace {

// Remembers the latest values of a few columns in the program settings, one list per column with
// the newest first, and offers them in input fields. note() writes a list, and both offer()
// overloads read it through of(), which cuts it to `kept` entries.
QString keyOf(const QString& column) {
    return QStringLiteral("newItem/") + column;
}

} // namespace

bool RecentValues::isKept(const QString& column) {
    static const QStringList columns{QStringLiteral("CPND"), QStringLiteral("CPCZ"), QStringLiteral("CPPX"),
                                     QStringLiteral("GMDD")};
    return columns.contains(column);
}

QStringList RecentValues::of(const QString& column) {
    return programSettings().value(keyOf(column)).toStringList().mid(0, kept);
}

void RecentValues::note(const QString& column, const QString& value) {
    if (!isKept(column) || value.trimmed().isEmpty())
        return;
    QStringList values = of(column);
    // A repeated value moves to the front instead of appearing twice: noting A with B, A stored
    // gives A, B. The comparison minds letter case.
    values.removeAll(value);
    values.prepend(value);
    programSettings().setValue(keyOf(column), values.mid(0, kept));
}

void RecentValues::offer(QComboBox* box, const QString& column) {
    const QString shown = box->currentText();
    const QStringList recent = of(column);
    // Walked from oldest to newest, because each value goes in at the top: for X, Y first Y is
    // inserted, then X above it. A value already listed is moved, not doubled.
    for (auto value = recent.crbegin(); value != recent.crend(); ++value) {
        const int listed = box->findText(*value);
        if (listed >= 0)
            box->removeItem(listed);
        box->insertItem(0, *value);
    }
    // The moves can shift the current index, so the earlier text is looked up again; if it is not
    // listed, the index becomes -1.
    box->setCurrentIndex(box->findText(shown));
}

void RecentValues::offer(QLineEdit* edit, const QString& column) {
    auto* completer = new QCompleter(of(column), edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    edit->setCompleter(completer);
}

} // namespace koravel
