// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QMainWindow;
class QSplitter;

namespace koravel {

class VirtualStringTree;

// What the main window brings back from its last run, kept with QSettings: its size and place on
// the screen and the splitter's place, and for each catalogue file the categories that were
// open (OpenBranches).
class WindowState {
public:
    explicit WindowState(QString treePath) : treePath_(std::move(treePath)) {}

    // Before the window is first shown.
    void restoreFrame(QMainWindow& window, QSplitter& splitter) const;
    // Once the tree has its top-level nodes.
    void restoreOpenCategories(VirtualStringTree& tree) const;
    void save(const QMainWindow& window, const QSplitter& splitter, VirtualStringTree& tree) const;

private:
    QString openCategoriesKey() const;

    QString treePath_;
};

} // namespace koravel
