// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/DateEdit.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace koravel {
namespace {

// Qt's own floor is 1752-09-14: an older date would be shown as that day. Where a blank is
// allowed, the floor itself stands for no date.
const QDate floorDate(100, 1, 1);
const QString shownSeparator = QStringLiteral("-");

bool isSeparator(QChar typed) {
    return typed == QLatin1Char('-') || typed == QLatin1Char('/') || typed == QLatin1Char('.') ||
           typed == QLatin1Char(' ');
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(floorDate);
    setCalendarPopup(true);
    calendarWidget()->installEventFilter(this);
}

void DateEdit::setBlankAllowed(bool allowed) {
    blankAllowed_ = allowed;
    // A special value text that is empty means none: the blank is one space.
    setSpecialValueText(allowed ? QStringLiteral(" ") : QString());
}

bool DateEdit::isBlank() const {
    return blankAllowed_ && date() == minimumDate();
}

void DateEdit::setBlank() {
    setDate(minimumDate());
}

QDate DateEdit::enteredDate() const {
    return isBlank() ? QDate() : date();
}

void DateEdit::showDate(const QDate& date) {
    if (date.isValid())
        setDate(date);
    else if (blankAllowed_)
        setBlank();
}

void DateEdit::focusInEvent(QFocusEvent* event) {
    QDateEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            lineEdit()->selectAll();
    });
}

bool DateEdit::wholeDateSelected() const {
    return lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const QChar key = typed.size() == 1 ? typed.front() : QChar();
    if (key.isDigit() && event->modifiers() == Qt::NoModifier) {
        typeDigit(event);
        return;
    }
    if (isSeparator(key)) {
        typeSeparator();
        return;
    }
    movedOn_ = false;
    const bool deleting = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
    if (deleting && blankAllowed_ && (wholeDateSelected() || isBlank())) {
        setBlank();
        lineEdit()->selectAll();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::typeDigit(QKeyEvent* event) {
    // From blank the date starts as today's, so that a date typed part by part has a month and a
    // day to type over.
    const bool fresh = wholeDateSelected() || isBlank();
    if (isBlank())
        setDate(QDate::currentDate());
    if (fresh) {
        setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
    }
    const int before = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    movedOn_ = currentSectionIndex() != before;
}

void DateEdit::typeSeparator() {
    const bool alreadyMoved = movedOn_;
    movedOn_ = false;
    if (alreadyMoved)
        return;
    // As the separator the edit shows, which its own keys take to the next part.
    QKeyEvent separator(QEvent::KeyPress, Qt::Key_Minus, Qt::NoModifier, shownSeparator);
    QDateEdit::keyPressEvent(&separator);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    // The calendar of a blank edit would open at the floor, January of the year 100.
    if (event->type() == QEvent::Show && watched == calendarWidget() && isBlank()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace koravel
