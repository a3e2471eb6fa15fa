// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/DateEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace koravel {

// Makes a digit typed after the edit gains the focus start the date afresh. The handlers meet in
// the line edit's selection: focusInEvent() selects all the text, and keyPressEvent() tests for
// exactly that.
DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {}

void DateEdit::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            lineEdit()->selectAll();
    });
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool digit = typed.size() == 1 && typed.front().isDigit();
    if (digit && lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text()) {
        // Narrows the selection to the first section before the base class handles the digit.
        setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace koravel
