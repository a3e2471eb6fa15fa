// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>

namespace koravel::test {

ModalAnswerer::ModalAnswerer() {
    timer_.setInterval(5);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { look(); });
    timer_.start();
}

ModalAnswerer::~ModalAnswerer() {
    timer_.stop();
}

ModalAnswerer& ModalAnswerer::then(Step step) {
    steps_.append(std::move(step));
    return *this;
}

ModalAnswerer& ModalAnswerer::answer(QMessageBox::StandardButton button) {
    // Whatever modal widget comes next uses up this step; if it is not a message box, no text is
    // recorded and nothing is clicked.
    return then([this, button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr)
            return;
        // Taken before the click, which may close the box and let its owner destroy it.
        texts_.append(box->text());
        if (QAbstractButton* target = box->button(button))
            target->click();
    });
}

ModalAnswerer& ModalAnswerer::closeBox() {
    return then([this](QWidget* widget) {
        // Other modal widgets are closed as well, but leave no text behind.
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            texts_.append(box->text());
        widget->close();
    });
}

bool ModalAnswerer::waitDone(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void ModalAnswerer::look() {
    timer_.start();
    if (steps_.isEmpty())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // A progress dialog asks nothing: it closes by itself, and the box after it is the one a
    // step is for.
    if (modal == nullptr || modal == lastHandled_ || !modal->isVisible() ||
        qobject_cast<QProgressDialog*>(modal))
        return;
    // The widget is remembered and the step taken off the queue before it runs. A look from an
    // event loop nested inside the step then neither repeats it nor hands this widget to the next
    // one. It also means done() is already true while the last step is still running.
    lastHandled_ = modal;
    Step step = steps_.takeFirst();
    step(modal);
}

} // namespace koravel::test
