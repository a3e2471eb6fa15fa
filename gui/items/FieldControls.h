// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/store/ItemFields.h"

#include <functional>

class QLineEdit;
class QWidget;

namespace koravel {

// Shows a record's value of the field in its control in either item window: a line edit (through
// `showLine`, which each window fills in its own way), an editable drop-down list, the notes, a
// date edit or a numeric edit.
void showFieldValue(QWidget* control, const ItemField& field, const ItemRecord& record,
                    const std::function<void(QLineEdit* edit, const QString& text)>& showLine);

} // namespace koravel
