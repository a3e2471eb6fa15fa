// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/SearchEdit.h"

#include <QKeyEvent>
#include <QTimer>

namespace koravel {

// Turns typing into search requests through one single-shot timer, which each edit starts again,
// so that a request goes out once 300 ms pass without another. Enter sends the text at once and
// stops the timer, which could otherwise send it a second time.
SearchEdit::SearchEdit(QWidget* parent) : QLineEdit(parent), pause_(new QTimer(this)) {
    setObjectName(QStringLiteral("SearchEdit"));
    setPlaceholderText(QStringLiteral("搜索藏品 (Ctrl+F)"));
    setClearButtonEnabled(true);
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(this, &QLineEdit::textEdited, pause_, qOverload<>(&QTimer::start));
    // The clear button changes the text without an edit.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            pause_->start();
    });
    connect(pause_, &QTimer::timeout, this, [this] { emit searchRequested(text()); });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        pause_->stop();
        emit searchRequested(text());
    });
}

void SearchEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Stopped first, so that no pending search follows the escape.
        pause_->stop();
        emit escaped();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace koravel
