// SPDX-License-Identifier: GPL-3.0-or-later

#include "fuzz/AgreeingUser.h"

#include "gui/access/LoginDialog.h"
#include "gui/items/ItemEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

namespace koravel::fuzz {
namespace {

// Watches the whole application for modal windows being shown and answers them. The event filter
// queues a call to answer, which goes by the window's class, presses a button in it and, where the
// login or the item editor is still open afterwards, gives it up. Message texts are collected on
// the way, for the caller to compare before and after a command. The filter only looks on: events
// still reach their receivers.
void press(QWidget* window, const char* button) {
    if (auto* found = window->findChild<QAbstractButton*>(QLatin1String(button)))
        found->click();
}

} // namespace

AgreeingUser::AgreeingUser() {
    qApp->installEventFilter(this);
}

AgreeingUser::~AgreeingUser() {
    qApp->removeEventFilter(this);
}

bool AgreeingUser::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && window->isModal()) {
            const QPointer<QWidget> shown(window);
            // Queued, as the Show event arrives while the window is still being shown. By the time
            // the call runs the window may have been deleted or hidden, hence the guarded pointer
            // and the second look at it.
            QMetaObject::invokeMethod(
                this,
                [this, shown] {
                    if (shown != nullptr && shown->isVisible())
                        answer(shown);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void AgreeingUser::answer(QWidget* window) {
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        messages_.append(box->text());
        if (box->icon() == QMessageBox::Critical)
            errors_.append(box->text());
        QAbstractButton* agree = box->button(QMessageBox::Yes);
        if (agree == nullptr)
            agree = box->button(QMessageBox::Ok);
        if (agree != nullptr)
            agree->click();
        else
            box->close();
        return;
    }
    if (qobject_cast<LoginDialog*>(window) != nullptr) {
        press(window, "RzBitBtn1");
        // Refused (a key file missing, say): the user gives up, and the program does not start.
        if (window->isVisible())
            window->close();
        return;
    }
    if (auto* editor = qobject_cast<ItemEditor*>(window)) {
        press(editor, "Modify");
        // A write that failed keeps the editor open; the user then gives up.
        if (editor->isVisible())
            editor->reject();
        return;
    }
    window->close();
}

} // namespace koravel::fuzz
