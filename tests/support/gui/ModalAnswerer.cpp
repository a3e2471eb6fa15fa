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
    steps_.append({std::move(step), false});
    return *this;
}

ModalAnswerer& ModalAnswerer::duringProgress(Step step) {
    steps_.append({std::move(step), true});
    return *this;
}

ModalAnswerer& ModalAnswerer::answer(QMessageBox::StandardButton button) {
    return then([this, button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr)
            return;
        texts_.append(box->text());
        if (QAbstractButton* target = box->button(button))
            target->click();
    });
}

ModalAnswerer& ModalAnswerer::closeBox() {
    return then([this](QWidget* widget) {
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
    if (modal == nullptr || modal == lastHandled_ || !modal->isVisible())
        return;
    // A progress window asks nothing and goes of itself: what comes after it is the next to
    // answer, unless a step was queued for the window itself.
    if ((qobject_cast<QProgressDialog*>(modal) != nullptr) != steps_.first().forProgress)
        return;
    lastHandled_ = modal;
    Step step = steps_.takeFirst().step;
    step(modal);
}

} // namespace koravel::test
