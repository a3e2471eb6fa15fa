// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateEdit>

namespace koravel {

// A date edit that takes a typed date at once: getting the focus, by a key or a click, selects the
// whole date, and a digit typed over the whole date starts it anew from the year, so that
// "19990305" makes 1999-03-05. Qt's own edit ignores digits typed over the whole text, and a
// click leaves the cursor behind the day.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace koravel
