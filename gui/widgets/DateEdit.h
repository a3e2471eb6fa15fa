// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateEdit>

namespace koravel {

// The program's date edit: a date shown as yyyy-MM-dd, picked from a calendar or typed the ways a
// user writes one: as shown (2019-04-08), with single-digit months and days (2019-4-8), without
// separators (20190408), or with "/" or "." between the parts.
//
// Qt's own edit moves on to the next part by itself once a part can take no further digit, and
// then moves again for the separator the user types after it, so that "2019-04-08" became
// 2019-01-04. Here a separator typed right after such a move is taken as already done, and "/",
// "." and a blank stand for "-". Getting the focus, by a key or a click, selects the whole date,
// and a digit typed over the whole date starts it anew from the year: Qt's own edit ignores
// digits typed over the whole text, and a click leaves the cursor behind the day.
//
// An edit that allows no date (setBlankAllowed) shows nothing for it, becomes blank when the whole
// date is deleted, takes a typed date from blank as from a whole selection, and opens its
// calendar at today's month. Dates before the year 100 are beyond it.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    void setBlankAllowed(bool allowed);
    bool isBlank() const;
    void setBlank();
    // The date shown; invalid when blank.
    QDate enteredDate() const;
    // Shows `date`, or nothing for an invalid one where a blank is allowed.
    void showDate(const QDate& date);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool wholeDateSelected() const;
    void typeDigit(QKeyEvent* event);
    void typeSeparator();

    bool blankAllowed_ = false;
    // The last digit typed moved the edit on to the next part by itself.
    bool movedOn_ = false;
};

} // namespace koravel
