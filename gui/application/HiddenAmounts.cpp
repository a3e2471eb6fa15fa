// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/HiddenAmounts.h"

#include "gui/application/ProgramSettings.h"

namespace koravel {
namespace {

// Keeps the switch in memory and in the settings under this key, and emits changed() only when its
// value really changes.
const QString hiddenKey = QStringLiteral("view/hideAmounts");

} // namespace

HiddenAmounts& HiddenAmounts::instance() {
    static HiddenAmounts amounts;
    return amounts;
}

void HiddenAmounts::setHidden(bool hidden) {
    if (hidden == hidden_)
        return;
    // Stored before the signal goes out, so a listener that asks hidden() gets the new value.
    hidden_ = hidden;
    programSettings().setValue(hiddenKey, hidden);
    emit changed(hidden);
}

void HiddenAmounts::takeRemembered() {
    const bool remembered = programSettings().value(hiddenKey, false).toBool();
    if (remembered == hidden_)
        return;
    hidden_ = remembered;
    emit changed(remembered);
}

} // namespace koravel
