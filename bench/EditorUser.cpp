// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/EditorUser.h"

#include "gui/items/ItemEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

namespace koravel::bench {

EditorUser::EditorUser() {
    qApp->installEventFilter(this);
}

EditorUser::~EditorUser() {
    qApp->removeEventFilter(this);
}

bool EditorUser::eventFilter(QObject* watched, QEvent* event) {
    // The filter sits on the application and sees child widgets shown too, hence isWindow(). The
    // answer waits for the event loop, when the dialog is up and can be clicked.
    if (event->type() == QEvent::Show && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow())
        QTimer::singleShot(0, this, [this] { answer(); });
    return false;
}

void EditorUser::answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxTexts.append(box->text());
        if (answering)
            answering(box->text());
        box->button(QMessageBox::Ok)->click();
    } else if (auto* editor = qobject_cast<ItemEditor*>(modal)) {
        auto* number = editor->findChild<QLineEdit*>(QStringLiteral("CPBH"));
        // A number set beforehand is kept, as in the editor-only case; an editor opened through
        // the main window gets one here.
        if (number->text().isEmpty())
            number->setText(QStringLiteral("QH-NEW"));
        // A message box opened by this click queues its own answer() from its Show event, which
        // runs inside the box's event loop.
        editor->findChild<QAbstractButton*>(QStringLiteral("Modify"))->click();
    }
}

} // namespace koravel::bench
