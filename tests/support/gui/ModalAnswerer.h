// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QWidget;

namespace koravel::test {

// Answers modal windows as a user would. Each queued step waits for the next modal widget that is
// not the one handled before (progress dialogs passed over), hands it to the step and moves on. It looks
// every few milliseconds and schedules its next look before acting, so a step that opens another modal window
// (and so runs a nested event loop) does not stop it.
class ModalAnswerer {
public:
    using Step = std::function<void(QWidget*)>;

    ModalAnswerer();
    ~ModalAnswerer();

    // Queues a step for the next modal widget.
    ModalAnswerer& then(Step step);
    // Queues a step for the next message box: records its text, then clicks the given button.
    ModalAnswerer& answer(QMessageBox::StandardButton button);
    // Queues closing the next message box with its close button.
    ModalAnswerer& closeBox();

    // Texts of the message boxes answered so far, in order.
    const QStringList& texts() const { return texts_; }
    // True when every queued step has run.
    bool done() const { return steps_.isEmpty(); }
    // Processes events until every step has run or the time is up; returns done().
    bool waitDone(int milliseconds = 20000);

private:
    void look();

    QList<Step> steps_;
    QStringList texts_;
    QTimer timer_;
    // Guarded: a box made later at the address of one handled and gone is another box.
    QPointer<QWidget> lastHandled_;
};

} // namespace koravel::test
