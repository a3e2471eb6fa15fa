// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QStringList>

namespace koravel::fuzz {

// Answers every modal window as a user who agrees to everything: Yes (or OK) in a message box,
// the confirm button in the item editor, the login button (with the blank entry that a collection
// without a password admits). It answers once the window's own event loop runs, so a
// command that opens one modal window after another is answered all the way through.
class AgreeingUser : public QObject {
public:
    AgreeingUser();
    ~AgreeingUser() override;

    // The texts of the message boxes answered so far, in order.
    const QStringList& messages() const { return messages_; }
    // The texts of the error boxes among them.
    const QStringList& errors() const { return errors_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QWidget* window);

    QStringList messages_;
    QStringList errors_;
};

} // namespace koravel::fuzz
