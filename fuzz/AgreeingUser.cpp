#include "fuzz/AgreeingUser.h"

#include "gui/widgets/BitButton.h"
#include "gui/items/ItemEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

namespace koravel::fuzz {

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
    if (auto* editor = qobject_cast<TfcollModify*>(window)) {
        editor->Modify->click();
        // A write that failed keeps the editor open; the user then gives up.
        if (editor->isVisible())
            editor->reject();
        return;
    }
    window->close();
}

} // namespace koravel::fuzz
