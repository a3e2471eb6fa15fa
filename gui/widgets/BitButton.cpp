// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/BitButton.h"

#include <QDialog>

namespace koravel {

BitButton::BitButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // In a QDialog a push button is auto-default, so Enter in another field could click it and
    // close the dialog.
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    // Connected during construction, so closeDialog() runs before slots the button's users connect
    // to clicked() later.
    connect(this, &QPushButton::clicked, this, &BitButton::closeDialog);
}

BitButton::BitButton(const char* name, const QString& caption, const QIcon& image, const QSize& size,
                     QWidget* parent)
    : BitButton(caption, parent) {
    setObjectName(QLatin1String(name));
    setIcon(image);
    setFixedSize(size);
}

void BitButton::setFramed(const QColor& frame, const QColor& face) {
    // A style sheet type selector writes the "::" of a namespace as "--".
    setStyleSheet(
        QStringLiteral("koravel--BitButton { border: 1px solid %1; background: %2; border-radius: 2px;"
                       " padding: 2px 6px; }"
                       "koravel--BitButton:hover { background: %3; }"
                       "koravel--BitButton:pressed { background: %4; }"
                       "koravel--BitButton:disabled { color: #9a9a9a; border-color: #9aa9b8; }")
            .arg(frame.name(), face.name(), QColor(255, 236, 186).name(), face.darker(112).name()));
}

void BitButton::closeDialog() {
    // 0 leaves the dialog open. window() finds the dialog even through nested panels, and in a
    // window that is no dialog the click closes nothing.
    if (modalResult_ == 0)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        dialog->done(modalResult_);
}

} // namespace koravel
