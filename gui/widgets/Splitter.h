// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSplitter>

namespace koravel {

// A two-pane splitter whose bar, drawn with bumps, carries a hot spot that collapses the left
// pane and restores it to the width it had.
class Splitter : public QSplitter {
    Q_OBJECT
public:
    explicit Splitter(QWidget* parent = nullptr);

    bool isLeftCollapsed() const;
    void setLeftCollapsed(bool collapsed);
    void toggleLeft() { setLeftCollapsed(!isLeftCollapsed()); }

protected:
    QSplitterHandle* createHandle() override;

private:
    int restoreWidth_ = 0;
};

} // namespace koravel
