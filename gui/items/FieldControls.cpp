// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/FieldControls.h"

#include "gui/widgets/NumericEdit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace koravel {

// Puts one field of a record into its control. The member pointer held by the field selects the
// value, and the value's type selects the branch at compile time; a text then goes to whichever of
// the three text controls the widget turns out to be.
void showFieldValue(QWidget* control, const ItemField& field, const ItemRecord& record,
                    const std::function<void(QLineEdit* edit, const QString& text)>& showLine) {
    std::visit(
        [&](auto member) {
            const auto& value = record.*member;
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>) {
                if (auto* line = qobject_cast<QLineEdit*>(control))
                    showLine(line, value);
                else if (auto* list = qobject_cast<QComboBox*>(control))
                    list->setEditText(value);
                else if (auto* notes = qobject_cast<QPlainTextEdit*>(control))
                    notes->setPlainText(value);
            } else if constexpr (std::is_same_v<Value, QDate>) {
                // Dates and numbers have one kind of control each, so the cast must succeed: its
                // result is used untested.
                qobject_cast<QDateEdit*>(control)->setDate(value);
            } else {
                qobject_cast<NumericEdit*>(control)->setValue(value);
            }
        },
        field.member);
}

} // namespace koravel
