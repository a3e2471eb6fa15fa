// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

namespace koravel {

// Whether the windows hide every amount (the purchase price and the market value, the totals'
// sums, valuations and provenance prices), for showing the collection to guests: one switch for
// the program ("隐藏金额" in the 查看 menu, and the box of the same name in the totals window),
// remembered from one run to the next. The item editor shows amounts whatever it says: whoever
// edits is the owner. Every window that shows an amount asks it, and listens for its changes.
class HiddenAmounts : public QObject {
    Q_OBJECT
public:
    static HiddenAmounts& instance();

    bool hidden() const { return hidden_; }
    // Sets the switch and remembers it; the windows hear of it when it changes.
    void setHidden(bool hidden);
    // Takes the switch as the settings remember it, as a run begins.
    void takeRemembered();

    // What a window shows in place of an amount while they are hidden.
    static QString mask() { return QStringLiteral("****"); }

signals:
    void changed(bool hidden);

private:
    HiddenAmounts() = default;

    bool hidden_ = false;
};

} // namespace koravel
