// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/WholeText.h"

#include <QLineEdit>

namespace koravel {

// Mirrors a line edit's text in its tooltip and can set text with its beginning in view.
void tipWholeText(QLineEdit* edit) {
    // textChanged reports later changes only, so the text already present is copied here.
    edit->setToolTip(edit->text());
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [edit](const QString& text) { edit->setToolTip(text); });
}

void showFromStart(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace koravel
