// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QLineEdit;
class QString;

namespace koravel {

// A single-line field of the item windows whose text is longer than the field shows the text's
// beginning, where a name or a place says what it is, and the whole text as its tooltip.

// The field's tooltip follows its text from now on.
void tipWholeText(QLineEdit* edit);
// Shows `text` from its beginning; the setText of Qt leaves the end in view.
void showFromStart(QLineEdit* edit, const QString& text);

} // namespace koravel
