// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace koravel::bench {

// Plays the user of the item editor: whenever a window appears it looks, as soon as the event
// loop runs, at the active modal window. The editor gets a number filled in when it has none and
// its confirm button clicked, a message box its OK button. The texts of the boxes are kept, so
// that a case can tell a success from an error box.
class EditorUser : public QObject {
public:
    EditorUser();
    ~EditorUser() override;

    QStringList boxTexts;
    // Called with the box's text just before its OK button is clicked.
    std::function<void(const QString&)> answering;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer();
};

} // namespace koravel::bench
